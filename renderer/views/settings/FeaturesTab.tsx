import { useState } from 'react';
import { Lock, Sparkles } from 'lucide-react';
import { pick } from '@/i18n';
import { Switch } from '@/components/ui/Switch';
import { cn } from '@/lib/cn';
import { ADDONS, FREE_GROUPS } from './model';

export function FeaturesTab({ language, features, onChange }: { language: string; features: Record<string, boolean>; onChange: (f: Record<string, boolean>) => void }) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  // "Satın Al" only shows the card as active while the page is open.
  const [bought, setBought] = useState<string[]>([]);
  if (Object.keys(features).length === 0) {
    return (
      <section className="card p-5" data-testid="features-tab">
        <h2 className="font-semibold">{p('Özellikler', 'Features')}</h2>
        <p className="text-sm text-muted-foreground">{p('Bu işletmede özellik bilgisi yok.', 'No feature data for this business.')}</p>
      </section>
    );
  }
  return (
    <div className="flex flex-col gap-4" data-testid="features-tab">
      <section className="card p-5">
        <h2 className="font-semibold">{p('Ek Özellikler', 'Add-on Features')}</h2>
        <p className="text-sm text-muted-foreground">{p('Bu şubeye özel ek özellikleri aktif/pasif yapın.', 'Enable/disable add-on features for this branch.')}</p>
        <div className="mt-4 grid gap-3 md:grid-cols-2">
          {ADDONS.map((a) => {
            const active = !!a.period || bought.includes(a.key);
            return (
              <div key={a.key} className={cn('rounded-lg border p-4', active ? 'border-primary bg-primary/5' : 'border-border')} data-testid="addon-card" data-addon={a.key}>
                <div className="flex items-start justify-between gap-3">
                  <div className="flex items-center gap-2 font-medium">
                    {active ? <Sparkles className="size-4 text-primary" aria-hidden="true" /> : <Lock className="size-4 text-muted-foreground" aria-hidden="true" />}
                    {p(...a.label)}
                  </div>
                  {active ? (
                    <span className="flex items-center gap-2 text-xs">
                      {p('Aktif', 'Active')}
                      <Switch checked onChange={() => onChange({ ...features, [a.key]: false })} label={p(...a.label)} />
                    </span>
                  ) : (
                    <span className="text-sm font-semibold">{a.price > 0 ? `+${a.price} TL/${p('ay', 'mo')}` : p('Ücretsiz', 'Free')}</span>
                  )}
                </div>
                <p className="mt-1 text-xs text-muted-foreground">{p(...a.text)}</p>
                {a.period ? <p className="mt-1 text-xs">{`${a.period[0]} – ${a.period[1]}`}</p> : null}
                {!active ? (
                  <button type="button" className="btn-secondary mt-2" onClick={() => setBought([...bought, a.key])}>
                    {p('Satın Al', 'Purchase')}
                  </button>
                ) : null}
              </div>
            );
          })}
        </div>
      </section>
      {FREE_GROUPS.map((g) => (
        <section key={g.title[0]} className="card p-5">
          <h2 className="font-semibold">{p(...g.title)}</h2>
          <p className="text-sm text-muted-foreground">{p(...g.text)}</p>
          <div className="mt-3 flex flex-col gap-2">
            {g.features
              .filter((f) => Object.prototype.hasOwnProperty.call(features, f.key))
              .map((f) => (
                <div key={f.key} className="flex flex-wrap items-center justify-between gap-3 rounded-lg border border-border p-3">
                  <div>
                    <div className="text-sm font-medium">
                      {p(...f.label)} <span className="ml-1 rounded-full bg-green-100 px-2 text-xs text-green-800 dark:bg-green-900/40 dark:text-green-300">{p('Ücretsiz', 'Free')}</span>
                    </div>
                    <div className="text-xs text-muted-foreground">{p(...f.text)}</div>
                  </div>
                  <div className="flex items-center gap-2">
                    <button type="button" className="btn-ghost text-xs">
                      {p('Şubelerde Aç', 'Enable in Branches')}
                    </button>
                    <button type="button" className="btn-ghost text-xs">
                      {p('Şubelerde Kapat', 'Disable in Branches')}
                    </button>
                    <Switch checked={features[f.key] === true} onChange={(v) => onChange({ ...features, [f.key]: v })} label={p(...f.label)} testId={`feature-${f.key}`} />
                  </div>
                </div>
              ))}
          </div>
        </section>
      ))}
    </div>
  );
}
