import { describe, expect, it } from 'vitest';
import {
  addIds,
  applyBulk,
  citySlug,
  deriveNeighborhoods,
  districtNames,
  findShape,
  groupNeighborhoods,
  hasUnsavedChanges,
  labelPoint,
  neighborhoodSlug,
  pricesFrom,
  removeIds,
  saveBody,
  selectAllIds,
  setPrice,
  toggleId,
  type Feature,
} from './model';

const hood = (district: string, name: string, cleanName?: string): Feature => ({ properties: { district, name, ...(cleanName !== undefined ? { cleanName } : {}) } });

describe('delivery zone rules', () => {
  it('neighbourhood slug: lower-case Turkish letters become ASCII, the capitals Ö Ü Ş Ğ Ç are dropped, İ is kept as i', () => {
    const cases: [string, string][] = [
      ['Kadıköy', 'kadikoy'],
      ['Caferağa', 'caferaga'],
      ['Örnek', 'rnek'],
      ['Ünalan', 'nalan'],
      ['Şişli', 'isli'],
      ['Çengelköy', 'engelkoy'],
      ['Ğ', ''],
      ['İnönü', 'inonu'],
      ['Islak', 'islak'],
      ['Küçük   Çamlıca', 'kucuk-amlica'],
      ['19 Mayıs', '19-mayis'],
      ['Valide-i Atik', 'valide-i-atik'],
      ['Mahmut Şevket Paşa', 'mahmut-evket-pasa'],
      ["Hacı'nın (Yeni)  Mah.", 'hacinin-yeni-mah'],
      ['Âşık', 'sik'], // the circumflexed capital is not replaced either
    ];
    for (const [text, slug] of cases) expect(neighborhoodSlug(text), text).toBe(slug);
  });

  it('city slug: every Turkish letter and the circumflexed ones become ASCII, spaces dashes', () => {
    const cases: [string, string][] = [
      ['İstanbul', 'istanbul'],
      ['Şanlıurfa', 'sanliurfa'],
      ['ÇANAKKALE', 'canakkale'],
      ['Ağrı', 'agri'],
      ['Afyon Karahisar', 'afyon-karahisar'],
      ['Kâhta Îçel Ûmit', 'kahta-icel-umit'],
      ['Üsküdar/Ördek', 'uskudarordek'],
      ['', ''],
    ];
    for (const [city, slug] of cases) expect(citySlug(city), city).toBe(slug);
  });

  it('neighbourhoods from features: clean name first, ids from district and name; districts in Turkish order', () => {
    const hoods = deriveNeighborhoods({
      features: [hood('Ataşehir', 'Örnek Mah.', 'Örnek'), hood('Şişli', 'Merkez Mah.', ''), { properties: null }, hood('Kadıköy', 'Moda')],
    });
    expect(hoods).toEqual([
      { district: 'Ataşehir', name: 'Örnek', id: 'atasehir-rnek' },
      { district: 'Şişli', name: 'Merkez Mah.', id: 'isli-merkez-mah' },
      { district: '', name: '', id: '-' },
      { district: 'Kadıköy', name: 'Moda', id: 'kadikoy-moda' },
    ]);
    const names = districtNames({ features: ['Üsküdar', 'Çatalca', 'Şişli', 'Zeytinburnu', 'Sarıyer', 'Cevizli', 'İzmit', 'Ihlamur'].map((n) => ({ properties: { name: n } })) });
    expect(names).toEqual(['Cevizli', 'Çatalca', 'Ihlamur', 'İzmit', 'Sarıyer', 'Şişli', 'Üsküdar', 'Zeytinburnu']);
    expect(deriveNeighborhoods(null)).toEqual([]);
  });

  it('groups: selected districts only, order of first appearance, a search on the name or the district', () => {
    const all = deriveNeighborhoods({
      features: [hood('Kadıköy', 'Moda'), hood('Beşiktaş', 'Bebek'), hood('Kadıköy', 'Göztepe'), hood('Şişli', 'Fulya'), hood('Beşiktaş', 'Etiler')],
    });
    const view = (search: string) => groupNeighborhoods(all, ['Beşiktaş', 'Kadıköy'], search);
    expect(view('').groups.map((g) => [g.district, g.shown.map((n) => n.name)])).toEqual([
      ['Kadıköy', ['Moda', 'Göztepe']],
      ['Beşiktaş', ['Bebek', 'Etiler']],
    ]);
    expect(view('').total).toBe(4);
    expect(view('GÖZ').groups.map((g) => [g.district, g.shown.length, g.all.length])).toEqual([['Kadıköy', 1, 2]]);
    expect(view('beşik').groups.map((g) => [g.district, g.shown.length])).toEqual([['Beşiktaş', 2]]);
    expect(view('yok').groups).toEqual([]);
  });

  it('selection changes: toggle, a district\'s all and clear, select all drops other districts', () => {
    const all = deriveNeighborhoods({ features: [hood('A', 'x'), hood('A', 'y'), hood('B', 'z')] });
    expect(toggleId(toggleId([], 'a-x'), 'a-x')).toEqual([]);
    expect(addIds(['b-z', 'a-x'], ['a-x', 'a-y'])).toEqual(['b-z', 'a-x', 'a-y']);
    expect(removeIds(['b-z', 'a-x', 'a-y'], ['a-x', 'a-y'])).toEqual(['b-z']);
    expect(selectAllIds(all, ['A'])).toEqual(['a-x', 'a-y']);
  });

  it('bulk prices: a filled field sets it for every selected neighbourhood, an empty one keeps each value', () => {
    const prices = { 'a-x': { minOrderAmount: 100, deliveryFee: 10 }, 'b-z': { minOrderAmount: 50, deliveryFee: 5 } };
    expect(applyBulk(prices, ['a-x', 'a-y'], '', '20')).toEqual({
      'a-x': { minOrderAmount: 100, deliveryFee: 20 },
      'a-y': { minOrderAmount: 0, deliveryFee: 20 },
      'b-z': { minOrderAmount: 50, deliveryFee: 5 },
    });
    expect(applyBulk(prices, ['a-x'], '150', '')['a-x']).toEqual({ minOrderAmount: 150, deliveryFee: 10 });
    expect(setPrice(prices, 'a-x', 'deliveryFee', 'abc')['a-x']).toEqual({ minOrderAmount: 100, deliveryFee: 0 });
  });

  it('unsaved changes: sets compared, a round trip of a toggle or a fee leaves none; missing prices are 0 and 0', () => {
    const saved = ['a-x', 'b-z'];
    const savedPrices = { 'a-x': { minOrderAmount: 100, deliveryFee: 10 } };
    const cases: [string[], Record<string, { minOrderAmount: number; deliveryFee: number }>, boolean][] = [
      [['b-z', 'a-x'], savedPrices, false],
      [toggleId(toggleId(saved, 'c-q'), 'c-q'), savedPrices, false],
      [['a-x'], savedPrices, true],
      [['a-x', 'c-q'], savedPrices, true],
      [saved, setPrice(savedPrices, 'a-x', 'deliveryFee', '12'), true],
      [saved, setPrice(setPrice(savedPrices, 'a-x', 'deliveryFee', '12'), 'a-x', 'deliveryFee', '10'), false],
      [saved, { ...savedPrices, 'b-z': { minOrderAmount: 0, deliveryFee: 0 } }, false],
    ];
    for (const [selected, prices, dirty] of cases) expect(hasUnsavedChanges(selected, saved, prices, savedPrices), JSON.stringify([selected, prices])).toBe(dirty);
  });

  it('the save body: every selected id in selection order with its prices, 0 when unset', () => {
    expect(saveBody(['b-z', 'a-x'], pricesFrom([{ neighborhoodId: 'a-x', deliveryFee: 7 }, { bad: 1 }]))).toEqual({
      deliveryNeighborhoods: ['b-z', 'a-x'],
      deliveryZoneSettings: [
        { neighborhoodId: 'b-z', minOrderAmount: 0, deliveryFee: 0 },
        { neighborhoodId: 'a-x', minOrderAmount: 0, deliveryFee: 7 },
      ],
    });
  });

  it('shapes: the exact folded name in the folded district, else the first containing or contained one', () => {
    const shapes = [hood('KADIKÖY', 'x', 'Caferağa Mahallesi'), hood('Kadıköy', 'x', 'Moda'), hood('Kadıköy', 'x', 'Osmanağa'), hood('Beşiktaş', 'x', 'Caferağa')];
    const cases: [string, string, number | null][] = [
      ['Kadıköy', 'Caferağa', null], // "KADIKÖY" folds to "kadikÖy" lower-cased → "kadiköy", not "kadikoy"
      ['Kadıköy', 'moda', 1],
      ['kadikoy', 'Osmanağa Mah.', 2],
      ['Beşiktaş', 'Caferağa', 3],
      ['Kadıköy', 'Bostancı', null],
    ];
    for (const [district, name, index] of cases) expect(findShape(shapes, district, name), `${district} ${name}`).toBe(index === null ? null : shapes[index]);
  });

  it('label point: the average of the first ring, of the first polygon only for several', () => {
    const square = [[0, 0], [2, 0], [2, 2], [0, 2], [0, 0]];
    expect(labelPoint({ type: 'Polygon', coordinates: [square] })).toEqual([0.8, 0.8]);
    expect(labelPoint({ type: 'MultiPolygon', coordinates: [[square], [[[10, 10], [12, 10], [12, 12], [10, 10]]]] })).toEqual([0.8, 0.8]);
    expect(labelPoint({ type: 'Polygon', coordinates: [] })).toBeNull();
    expect(labelPoint(null)).toBeNull();
  });
});
