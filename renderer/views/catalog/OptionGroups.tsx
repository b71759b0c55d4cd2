import { useState } from 'react';
import { Plus, Trash2, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { cn } from '@/lib/cn';
import { parseMoney } from '@/lib/money';
import { newGroup, newOption, optionGroupsProblem, type OptionGroup } from './model';

/** The option-group editor used inside the forms and in the stand-alone dialog. */
export function OptionGroupEditor({ groups, onChange }: { groups: OptionGroup[]; onChange: (groups: OptionGroup[]) => void }) {
  const setGroup = (i: number, patch: Partial<OptionGroup>) => onChange(groups.map((g, j) => (j === i ? { ...g, ...patch } : g)));
  const setOption = (i: number, k: number, patch: Partial<OptionGroup['options'][number]>) =>
    setGroup(i, { options: groups[i].options.map((o, j) => (j === k ? { ...o, ...patch } : o)) });

  return (
    <div className="rounded-lg bg-muted/50 p-3" data-testid="option-group-editor">
      <div className="mb-2 flex items-center justify-between">
        <span className="text-sm font-medium">Modifier Grupları (seçenek grupları)</span>
        <button type="button" className="btn-ghost h-7 px-2 text-xs" onClick={() => onChange([...groups, newGroup()])}>
          <Plus className="size-3.5" /> Grup Ekle
        </button>
      </div>
      {groups.length === 0 ? <p className="text-xs text-muted-foreground">Ürüne seçenek grupları ekleyin (ör: Boyut, Ekstralar, Soslar)</p> : null}
      <div className="flex flex-col gap-3">
        {groups.map((g, i) => (
          <div key={g.id} className="rounded-md border border-border bg-card p-2" data-testid="option-group">
            <div className="flex flex-wrap items-center gap-2">
              <input
                className="input h-8 min-w-40 flex-1"
                placeholder="Grup adı (ör: Boyut, Ekstralar)"
                aria-label="Grup adı"
                value={g.name}
                onChange={(e) => setGroup(i, { name: e.target.value })}
              />
              <div className="flex overflow-hidden rounded-md border border-border text-xs" role="group" aria-label="Seçim türü">
                {(['radio', 'checkbox'] as const).map((type) => (
                  <button
                    key={type}
                    type="button"
                    aria-pressed={g.type === type}
                    className={cn('px-2 py-1', g.type === type ? 'bg-primary text-primary-foreground' : 'bg-card')}
                    onClick={() => setGroup(i, { type, maxSelections: type === 'radio' ? null : g.maxSelections })}
                  >
                    {type === 'radio' ? 'Tekli' : 'Çoklu'}
                  </button>
                ))}
              </div>
              <label className="flex items-center gap-1 text-xs">
                <input type="checkbox" checked={g.required} onChange={(e) => setGroup(i, { required: e.target.checked })} /> Zorunlu
              </label>
              {g.type === 'checkbox' ? (
                <input
                  type="number"
                  min={1}
                  className="input h-8 w-20"
                  placeholder="Maks"
                  title="Maksimum seçim sayısı"
                  aria-label="Maksimum seçim sayısı"
                  value={g.maxSelections ?? ''}
                  onChange={(e) => {
                    const n = Number.parseInt(e.target.value, 10);
                    setGroup(i, { maxSelections: e.target.value === '' || !Number.isFinite(n) ? null : Math.max(1, n) });
                  }}
                />
              ) : null}
              <button type="button" className="btn-ghost h-8 px-2 text-destructive" aria-label="Grubu sil" onClick={() => onChange(groups.filter((_, j) => j !== i))}>
                <Trash2 className="size-4" />
              </button>
            </div>
            <div className="mt-2 flex flex-col gap-1.5 pl-2">
              {g.options.map((o, k) => (
                <div key={o.id} className="flex items-center gap-2">
                  <input
                    className="input h-8 flex-1"
                    placeholder="Seçenek adı"
                    aria-label="Seçenek adı"
                    value={o.name}
                    onChange={(e) => setOption(i, k, { name: e.target.value })}
                  />
                  <PriceAddInput value={o.priceAdd} onChange={(priceAdd) => setOption(i, k, { priceAdd })} />
                  <span className="text-xs text-muted-foreground">₺</span>
                  <button
                    type="button"
                    className="btn-ghost h-8 px-2"
                    aria-label="Seçeneği kaldır"
                    onClick={() => setGroup(i, { options: g.options.filter((_, j) => j !== k) })}
                  >
                    <X className="size-4" />
                  </button>
                </div>
              ))}
              <button type="button" className="btn-ghost h-7 self-start px-2 text-xs" onClick={() => setGroup(i, { options: [...g.options, newOption()] })}>
                <Plus className="size-3.5" /> Seçenek ekle
              </button>
            </div>
          </div>
        ))}
      </div>
    </div>
  );
}

/**
 * An option's extra price in lira and kuruş ("7,99" or "7.99"). The field keeps the text as typed, so a half-typed
 * "7," is not wiped; the option takes the amount once it reads as one.
 */
function PriceAddInput({ value, onChange }: { value: number | undefined; onChange: (n: number) => void }) {
  const [text, setText] = useState(() => (value ? String(value) : ''));
  // An amount changed elsewhere (a reset, another copy of the group) is shown; the vendor's own typing is kept.
  const typed = text.trim() === '' ? 0 : parseMoney(text);
  const current = value ?? 0;
  if (typed !== null && typed !== current) setText(current ? String(current) : '');
  const bad = typed === null;
  return (
    <input
      type="text"
      inputMode="decimal"
      className={cn('input h-8 w-24', bad && 'border-destructive')}
      placeholder="+₺0"
      title="Fiyat eklemesi"
      aria-label="Fiyat eklemesi"
      aria-invalid={bad || undefined}
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        const n = parseMoney(e.target.value);
        if (e.target.value.trim() === '') onChange(0);
        else if (n !== null) onChange(n);
      }}
    />
  );
}

/** The stand-alone dialog of a card's "Seçenekler": checks, then saves through the item's modifiers request. */
export function OptionGroupDialog({
  item,
  onSave,
  onClose,
}: {
  item: { name: string; optionGroups?: OptionGroup[] };
  onSave: (groups: OptionGroup[]) => Promise<void>;
  onClose: () => void;
}) {
  const [groups, setGroups] = useState<OptionGroup[]>(() => structuredClone(item.optionGroups ?? []));
  const [saving, setSaving] = useState(false);
  const [problem, setProblem] = useState('');
  const refusal = useRefusal('Kaydetme başarısız.');
  const message = problem || refusal.message;
  const optionCount = groups.reduce((n, g) => n + g.options.length, 0);

  const save = async () => {
    const found = optionGroupsProblem(groups);
    setProblem(found ?? '');
    if (found) return refusal.clear();
    setSaving(true);
    await refusal.run(() => onSave(groups));
    setSaving(false);
  };

  return (
    <ModalOverlay onClose={onClose} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={`${item.name} — Seçenekler`} className="card flex max-h-[90vh] w-full max-w-2xl flex-col p-5" data-testid="option-group-dialog">
        <h2 className="text-lg font-semibold">{item.name} — Seçenekler</h2>
        <p className="mb-3 text-sm text-muted-foreground">Müşterinin ürün veya hizmete ekleyebileceği seçenek gruplarını düzenleyin.</p>
        <div className="min-h-0 flex-1 overflow-y-auto">
          <OptionGroupEditor groups={groups} onChange={setGroups} />
        </div>
        <RefusalNotice message={message} className="mt-2" />
        <div className="mt-4 flex items-center justify-between gap-2">
          <span className="text-xs text-muted-foreground">
            {groups.length} grup · {optionCount} seçenek
          </span>
          <div className="flex gap-2">
            <button type="button" className="btn-secondary" disabled={saving} onClick={onClose}>
              İptal
            </button>
            <button type="button" className="btn-primary" disabled={saving} onClick={() => void save()}>
              {saving ? 'Kaydediliyor...' : 'Kaydet'}
            </button>
          </div>
        </div>
      </div>
    </ModalOverlay>
  );
}
