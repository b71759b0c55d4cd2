import { Plus, X } from 'lucide-react';
import { pick } from '@/i18n';
import { Switch } from '@/components/ui/Switch';
import { DAYS_EN, addRange, presetHours, removeRange, setDayOpen, setRange, type DayHours, type HoursPreset } from './model';

const PRESETS: [HoursPreset, string, string][] = [
  ['weekdays8', 'Hafta içi 08:00-17:00', 'Weekdays 08:00-17:00'],
  ['weekdays9', 'Hafta içi 09:00-18:00', 'Weekdays 09:00-18:00'],
  ['everyday9', 'Her gün 09:00-18:00', 'Everyday 09:00-18:00'],
  ['always', '7/24', '24/7'],
];

export function HoursTab({ language, hours, onChange }: { language: string; hours: DayHours[]; onChange: (h: DayHours[]) => void }) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  return (
    <div className="flex flex-col gap-4" data-testid="hours-tab">
      <section className="card p-5">
        <h2 className="font-semibold">{p('Çalışma Saatleri', 'Working Hours')}</h2>
        <p className="text-sm text-muted-foreground">{p('Haftanın günlerine göre çalışma saatlerinizi ayarlayın.', 'Set your working hours by day of week.')}</p>
        <h3 className="mt-4 text-sm font-semibold">{p('Hızlı Ayarlar', 'Quick settings')}</h3>
        <div className="mt-2 flex flex-wrap gap-2">
          {PRESETS.map(([key, tr, en]) => (
            <button key={key} type="button" className="btn-secondary" onClick={() => onChange(presetHours(key))}>
              {p(tr, en)}
            </button>
          ))}
        </div>
      </section>
      <div className="grid gap-3 md:grid-cols-2">
        {hours.map((d, i) => {
          // Azerbaijani reads the English texts of this card, day names included.
          const name = language === 'tr' ? d.day : DAYS_EN[i];
          return (
            <section key={d.day} className="card p-4" data-testid="day-card" data-day={d.day}>
              <div className="flex items-center justify-between gap-3">
                <div>
                  <div className="font-medium">{name}</div>
                  <div className="text-xs text-muted-foreground">
                    {d.closed ? p('Kapalı', 'Closed') : `${d.timeRanges.length}${p(' çalışma saati', ' working hour(s)')}`}
                  </div>
                </div>
                <Switch checked={!d.closed} onChange={(open) => onChange(setDayOpen(hours, i, open))} label={name} />
              </div>
              {!d.closed ? (
                <div className="mt-3 flex flex-col gap-2">
                  {d.timeRanges.map((r, j) => (
                    <div key={j} className="flex items-center gap-2">
                      <input
                        type="time"
                        className="input"
                        aria-label={`${name} ${j + 1} ${p('açılış', 'open')}`}
                        value={r.open}
                        onChange={(e) => onChange(setRange(hours, i, j, 'open', e.target.value))}
                      />
                      <span>-</span>
                      <input
                        type="time"
                        className="input"
                        aria-label={`${name} ${j + 1} ${p('kapanış', 'close')}`}
                        value={r.close}
                        onChange={(e) => onChange(setRange(hours, i, j, 'close', e.target.value))}
                      />
                      {d.timeRanges.length > 1 ? (
                        <button type="button" className="btn-ghost" title={p('Aralığı kaldır', 'Remove range')} aria-label={p('Aralığı kaldır', 'Remove range')} onClick={() => onChange(removeRange(hours, i, j))}>
                          <X className="size-4" aria-hidden="true" />
                        </button>
                      ) : null}
                    </div>
                  ))}
                  <button type="button" className="btn-ghost self-start" onClick={() => onChange(addRange(hours, i))}>
                    <Plus className="size-4" aria-hidden="true" />
                    {p('Çalışma Saati Ekle', 'Add Working Hours')}
                  </button>
                </div>
              ) : null}
            </section>
          );
        })}
      </div>
    </div>
  );
}
