import { useState } from 'react';
import { CircleCheck, Plus, X } from 'lucide-react';
import { AMENITY_CATALOGUE, amenityKey, canonicalAmenity, findAmenity } from './amenities';

export interface AmenityPickerProps {
  value: string[];
  onChange: (next: string[]) => void;
  disabled?: boolean;
}

/** Chosen amenities as chips, the catalogue as check boxes, and free labels typed in. */
export function AmenityPicker({ value, onChange, disabled = false }: AmenityPickerProps) {
  const [typed, setTyped] = useState('');
  const chosen = value.map(canonicalAmenity).filter((c) => c !== '');
  const chosenKeys = new Set(chosen.map(amenityKey));
  const without = (text: string) => value.filter((v) => amenityKey(canonicalAmenity(v)) !== amenityKey(canonicalAmenity(text)));
  const add = () => {
    const c = canonicalAmenity(typed);
    if (c !== '' && !chosenKeys.has(amenityKey(c))) onChange([...value, c]);
    setTyped('');
  };
  const custom = chosen.some((c) => !findAmenity(c));

  return (
    <div className="flex flex-col gap-3" data-testid="amenity-picker">
      <div className="flex flex-wrap gap-2">
        {chosen.length === 0 ? <span className="text-sm text-muted-foreground">Henüz olanak seçilmedi.</span> : null}
        {chosen.map((c, i) => {
          const Icon = findAmenity(c)?.icon ?? CircleCheck;
          return (
            <span key={`${c}-${i}`} className="inline-flex items-center gap-1 rounded-full border border-border bg-accent px-2 py-1 text-xs" data-testid="amenity-chip">
              <Icon className="size-3.5" aria-hidden="true" />
              {c}
              {disabled ? null : (
                <button type="button" className="rounded-full p-0.5 hover:bg-background" aria-label="Kaldır" title="Kaldır" onClick={() => onChange(without(c))}>
                  <X className="size-3" aria-hidden="true" />
                </button>
              )}
            </span>
          );
        })}
      </div>
      {AMENITY_CATALOGUE.map((group) => (
        <fieldset key={group.title} className="flex flex-col gap-1">
          <legend className="mb-1 text-xs font-semibold uppercase text-muted-foreground">{group.title}</legend>
          <div className="grid grid-cols-2 gap-1 sm:grid-cols-3">
            {group.items.map((item) => {
              const checked = chosenKeys.has(amenityKey(item.label));
              return (
                <label key={item.id} className="flex items-center gap-2 text-sm">
                  <input
                    type="checkbox"
                    checked={checked}
                    disabled={disabled}
                    onChange={() => onChange(checked ? without(item.label) : [...without(item.label), item.label])}
                  />
                  <item.icon className="size-3.5 text-muted-foreground" aria-hidden="true" />
                  {item.label}
                </label>
              );
            })}
          </div>
        </fieldset>
      ))}
      {disabled ? null : (
        <div className="flex gap-2">
          <input
            className="input flex-1"
            placeholder="Özel olanak ekle..."
            aria-label="Özel olanak ekle..."
            value={typed}
            onChange={(e) => setTyped(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                add();
              }
            }}
          />
          <button type="button" className="btn-secondary" onClick={add} aria-label="Olanak ekle">
            <Plus className="size-4" aria-hidden="true" />
          </button>
        </div>
      )}
      {custom ? <p className="text-xs text-muted-foreground">Özel olanaklar katalog dışı etiketler olarak kaydedilir.</p> : null}
    </div>
  );
}
