/** Sale units, stock texts and pictures of catalog items: shared by the catalog and the point of sale. */

export type UnitType = 'piece' | 'kg' | 'g' | 'm' | 'cm' | 'm2' | 'L' | 'hour' | 'portion' | 'box';

export const UNITS: readonly { value: UnitType; tr: string; en: string; trShort: string; enShort: string; counted: boolean }[] = [
  { value: 'piece', tr: 'Adet', en: 'Piece', trShort: 'adet', enShort: 'pcs', counted: true },
  { value: 'kg', tr: 'Kilogram (kg)', en: 'Kilogram (kg)', trShort: 'kg', enShort: 'kg', counted: false },
  { value: 'g', tr: 'Gram (g)', en: 'Gram (g)', trShort: 'g', enShort: 'g', counted: false },
  { value: 'm', tr: 'Metre (m)', en: 'Metre (m)', trShort: 'm', enShort: 'm', counted: false },
  { value: 'cm', tr: 'Santimetre (cm)', en: 'Centimetre (cm)', trShort: 'cm', enShort: 'cm', counted: false },
  { value: 'm2', tr: 'Metrekare (m²)', en: 'Square metre (m²)', trShort: 'm²', enShort: 'm²', counted: false },
  { value: 'L', tr: 'Litre (L)', en: 'Litre (L)', trShort: 'L', enShort: 'L', counted: false },
  { value: 'hour', tr: 'Saat', en: 'Hour', trShort: 'saat', enShort: 'hr', counted: false },
  { value: 'portion', tr: 'Porsiyon', en: 'Portion', trShort: 'porsiyon', enShort: 'portion', counted: true },
  { value: 'box', tr: 'Koli / paket', en: 'Box / pack', trShort: 'koli', enShort: 'box', counted: true },
];

export const normaliseUnit = (unit: unknown): UnitType => UNITS.find((u) => u.value === unit)?.value ?? 'piece';
export const isCountedUnit = (unit: unknown) => UNITS.find((u) => u.value === normaliseUnit(unit))!.counted;

/** "2.5 kg", "3 adet": the stock in its unit with a non-breaking space before the short label. */
export function stockText(stock: number, unit: unknown, language: string): string {
  const u = UNITS.find((x) => x.value === unit);
  const counted = u ? u.counted : true;
  const amount = counted ? String(Math.round(stock)) : String(Math.round(stock * 1000) / 1000).replace(/(\.\d*?)0+$/, '$1').replace(/\.$/, '');
  const short = u ? (language === 'en' ? u.enShort : u.trShort) : 'adet';
  return `${amount === '-0' ? '0' : amount}\u00a0${short}`;
}

/** The first picture worth showing: placeholders are not. */
export function firstPicture(item: { images?: string[]; image?: string }): string | null {
  const list = [...(item.images ?? [])];
  if (item.image && !list.includes(item.image)) list.push(item.image);
  return (
    list.find((u) => {
      const v = (u ?? '').trim();
      return v !== '' && v !== '/placeholder.svg' && !v.endsWith('/placeholder.svg') && !v.startsWith('/placeholders/');
    }) ?? null
  );
}
