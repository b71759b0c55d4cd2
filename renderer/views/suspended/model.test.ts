import { describe, expect, it } from 'vitest';
import {
  canHandOut,
  clampQuantity,
  featureOn,
  flagsChanged,
  handoutBody,
  handoutLines,
  handoutProblem,
  historyDate,
  priceText,
  productsBody,
  productsOf,
  savedFlags,
  type HandoutLine,
} from './model';

const line = (quantity: number, available = 5): HandoutLine => ({ productId: 'p', productName: 'Ayran', available, quantity });

describe('suspended products rules', () => {
  it.each([
    ['a number within the units', '3', 3],
    ['above the units: cut to them', '9', 5],
    ['negative: 0', '-2', 0],
    ['empty: 0', '', 0],
    ['not a number: 0', 'abc', 0],
    ['a fraction: whole units', '2.7', 2],
  ])('quantity, %s', (_label, text, expected) => {
    expect(clampQuantity(text, 5)).toBe(expected);
  });

  it.each([
    ['no quantity comes first, even without a note', [line(0)], '', 'En az bir ürün için miktar girin.'],
    ['a note of spaces with a quantity', [line(1)], '   ', 'Not zorunludur.'],
    ['a quantity and a note', [line(1)], 'Öğle', null],
  ])('hand-out check: %s', (_label, lines, note, expected) => {
    expect(handoutProblem(lines, note)).toBe(expected);
  });

  it.each([
    ['nothing typed', [line(0)], '', '', false, true, false],
    ['a quantity alone', [line(1)], '', '', false, true, true],
    ['a note alone', [line(0)], 'x', '', false, true, true],
    ['a photo alone', [line(0)], '', 'https://a', false, true, true],
    ['while sending', [line(1)], 'x', '', true, true, false],
    ['with the feature off', [line(1)], 'x', '', false, false, false],
  ])('the hand-out button with %s', (_label, lines, note, photo, sending, on, expected) => {
    expect(canHandOut(lines, note, photo, sending, on)).toBe(expected);
  });

  it('the hand-out body: lines above 0, the note trimmed, the photo trimmed or absent', () => {
    const lines = [line(2), { ...line(0), productId: 'q' }];
    expect(handoutBody(lines, '  not ', ' https://foto.example/a.jpg ')).toEqual({
      items: [{ productId: 'p', quantity: 2 }],
      note: 'not',
      photoUrl: 'https://foto.example/a.jpg',
    });
    expect(handoutBody(lines, 'not', '   ')).toEqual({ items: [{ productId: 'p', quantity: 2 }], note: 'not' });
  });

  it('hand-out lines are the fund items with units left, at 0', () => {
    const items = [
      { productId: 'a', productName: 'A', donated: 3, dispensed: 3, available: 0 },
      { productId: 'b', productName: 'B', donated: 4, dispensed: 1, available: 3 },
    ];
    expect(handoutLines({ frozenByAdmin: false, totalDonations: 7, totalDispensed: 4, items })).toEqual([
      { productId: 'b', productName: 'B', available: 3, quantity: 0 },
    ]);
    expect(handoutLines(null)).toEqual([]);
  });

  it('a business with default products works on them and saves into defaultProducts, though it has products too', () => {
    const business = { defaultProducts: [{ id: 'd', name: 'D', suspendable: false }], products: [{ id: 'p', name: 'P' }] };
    const edited = productsOf(business).map((p) => ({ ...p, suspendable: true }));
    expect(edited.map((p) => p.id)).toEqual(['d']);
    expect(productsBody(business, edited)).toEqual({ defaultProducts: [{ id: 'd', name: 'D', suspendable: true }] });
    const plain = { defaultProducts: [], products: [{ id: 'p', name: 'P' }] };
    expect(productsBody(plain, productsOf(plain))).toEqual({ products: [{ id: 'p', name: 'P', suspendable: false }] });
  });

  it('"Kaydet" follows whether a flag differs from the saved ones', () => {
    const list = [{ id: 'a', suspendable: true }, { id: 'b' }];
    const saved = savedFlags(list);
    expect(saved).toEqual({ a: true, b: false });
    expect(flagsChanged(list, saved)).toBe(false);
    expect(flagsChanged([{ id: 'a', suspendable: false }, { id: 'b' }], saved)).toBe(true);
  });

  it.each([
    ["the business's features", { features: { suspendedProduct: true } }, {}, true],
    ["the business's features win over the store's", { features: { suspendedProduct: false } }, { suspendedProduct: true }, false],
    ["else the store's", {}, { suspendedProduct: true }, true],
    ['else off', null, null, false],
  ])('the switch: %s', (_label, business, store, expected) => {
    expect(featureOn(business, store)).toBe(expected);
  });

  it('dates and prices as the page shows them', () => {
    const local = new Date(2025, 2, 5, 14, 30).toISOString();
    expect(historyDate(local)).toBe('05.03.2025 14:30');
    expect(historyDate('dün')).toBe('dün');
    expect(priceText(1234.5)).toBe('1.234,5 ₺');
    expect(priceText(undefined)).toBe('—');
  });
});
