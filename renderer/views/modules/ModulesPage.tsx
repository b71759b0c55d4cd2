import { useEffect, useRef, useState } from 'react';
import { Loader2, Power, Save } from 'lucide-react';
import { Switch } from '@/components/ui/Switch';
import { refusalText } from '@/components/ui/Refusal';
import { availableModules, moduleLabel } from '@/lib/modules';
import { useAppStore } from '@/store/appStore';
import { saveModules } from './api';

const SAVED_MS = 2500;

/** The operating modules of the business's type; every text is Turkish in every language. */
export function ModulesPage() {
  const modules = useAppStore((s) => s.modules);
  const businessType = useAppStore((s) => s.businessType);
  const slug = useAppStore((s) => s.businessSlug);
  const [edited, setEdited] = useState<Record<string, boolean>>({ ...modules });
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState('');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => setEdited({ ...modules }), [modules]);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  const list = availableModules(businessType);

  const save = async () => {
    if (!slug) return;
    setError('');
    setSaved(false);
    setSaving(true);
    try {
      const answer = await saveModules(slug, edited);
      useAppStore.getState().setModules(answer);
      setSaved(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setSaved(false), SAVED_MS);
    } catch (err) {
      setError(refusalText(err, 'tr', 'Modüller kaydedilemedi'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="flex max-w-3xl flex-col gap-4" data-testid="modules-page">
      <div>
        <h2 className="flex items-center gap-2 text-2xl font-bold">
          <Power className="size-6" aria-hidden="true" /> Modüller
        </h2>
        <p className="text-sm text-muted-foreground">İşletme tipiniz: {businessType || '—'}</p>
      </div>
      {error ? (
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200">
          {error}
        </div>
      ) : null}
      {saved ? (
        <div role="status" className="rounded-lg border border-green-300 bg-green-50 p-3 text-sm text-green-800 dark:border-green-800 dark:bg-green-950/40 dark:text-green-200">
          Kaydedildi.
        </div>
      ) : null}
      <section className="card p-5">
        {list.length === 0 ? (
          <p className="text-sm text-muted-foreground" data-testid="modules-empty">
            Bu işletme tipi için modül tanımlı değil.
          </p>
        ) : (
          <ul className="flex flex-col gap-2">
            {list.map((key) => {
              const on = edited[key] === true;
              return (
                <li key={key} className="flex items-center justify-between gap-3 rounded-lg border border-border p-3" data-testid="module-row" data-module={key}>
                  <div>
                    <div className="font-medium">{moduleLabel(key)}</div>
                    <div className={on ? 'text-xs text-green-700 dark:text-green-400' : 'text-xs text-muted-foreground'}>{on ? 'Aktif' : 'Pasif'}</div>
                  </div>
                  <Switch checked={on} onChange={(v) => setEdited({ ...edited, [key]: v })} label={moduleLabel(key)} />
                </li>
              );
            })}
          </ul>
        )}
      </section>
      <div>
        <button type="button" className="btn-primary" onClick={() => void save()} disabled={saving || !slug} data-testid="modules-save">
          {saving ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : <Save className="size-4" aria-hidden="true" />}
          Kaydet
        </button>
      </div>
    </div>
  );
}
