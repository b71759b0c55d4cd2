import { describe, expect, it } from 'vitest';
import {
  alreadyInBranch,
  applyLookup,
  cardPrice,
  chooseBranch,
  emptyProductForm,
  emptyServiceForm,
  fromMarketplace,
  fromProductDb,
  listsFor,
  matchesSearch,
  pick,
  productPayload,
  rowPrice,
  servicePayload,
  serviceFormValid,
  stockInput,
  stockProblem,
  productFormValid,
  stockText,
  withCategory,
  type CatalogProduct,
  type CatalogRecord,
  type ServiceFormValues,
} from './model';

const nb = '\u00a0';
const money = (n: number) => `${n} ₺`;

describe('catalog rules', () => {
  it.each([
    [2.5, 'kg', 'tr', `2.5${nb}kg`],
    [3, 'piece', 'tr', `3${nb}adet`],
    [3, 'piece', 'en', `3${nb}pcs`],
    [3, 'piece', 'az', `3${nb}adet`],
    [1.23456, 'L', 'tr', `1.235${nb}L`],
    [0, 'kg', 'en', `0${nb}kg`],
    [2.6, 'box', 'tr', `3${nb}koli`],
    [4, 'ton', 'en', `4${nb}adet`],
  ])('stock %s in %s (%s) reads %j', (stock, unit, lang, expected) => {
    expect(stockText(stock, unit, lang)).toBe(expected);
  });

  it('a branch shows shared entries it offers first (once, marked), then its own in record order', () => {
    const record: CatalogRecord = {
      branches: [{ id: 'b1', name: 'A' }],
      defaultProducts: [{ id: 's1', name: 'Shared', price: 1 }, { id: 's2', name: 'Other', price: 1 }],
      branchProducts: [{ branchId: 'b1', products: [{ id: 'o1', name: 'Own', price: 1 }, { id: 's1', name: 'Own copy with shared id', price: 1 }, { id: 'o2', name: 'Copy', price: 1, ortakProductId: 's2' }] }],
      branchOrtakProductIds: [{ branchId: 'b1', productIds: ['s1'] }],
      products: [{ id: 'x', name: 'Single site', price: 1 }],
    };
    const { products } = listsFor(record, 'b1');
    expect(products.map((p) => [p.id, !!p._isOrtak])).toEqual([
      ['s1', true],
      ['o1', false],
      ['o2', true],
    ]);
    expect(listsFor(record, null).products.map((p) => p.id)).toEqual(['x']);
    expect([...alreadyInBranch(products, 'product')].sort()).toEqual(['s1', 's2']);
  });

  it.each([
    [[{ id: 'a', name: '' }, { id: 'b', name: '' }], 'b', 'b'],
    [[{ id: 'a', name: '' }], 'gone', 'a'],
    [[], 'gone', null],
  ])('branches %j with stored %s choose %s', (branches, stored, expected) => {
    expect(chooseBranch(branches, stored)).toBe(expected);
  });

  it.each([
    [['Kebap'], 'genel', null],
    [['Kebap'], 'Genel', ['Kebap', 'Genel']],
    [['Kebap'], ' Kebap ', null],
    [['Kebap'], '   ', null],
    [[], ' Tatlı ', ['Tatlı']],
  ])('categories %j plus %j give %j', (current, input, expected) => {
    expect(withCategory(current, input)).toEqual(expected);
  });

  it('service forms: deposit-then-final needs no price; variants count only when named and two or more', () => {
    const form = (patch: Partial<ServiceFormValues>) => ({ ...emptyServiceForm(), name: 'Tamir', ...patch });
    const cases: [Partial<ServiceFormValues>, boolean, number, number][] = [
      [{ pricingModel: 'deposit_then_final' }, true, 0, 0],
      [{ price: '0', variants: [{ name: 'Kısa', price: '100' }] }, false, 0, 0],
      [{ price: '0', variants: [{ name: 'Kısa', price: '100' }, { name: 'Uzun', price: '150' }, { name: ' ', price: '9' }] }, true, 0, 2],
      [{ price: '250', variants: [{ name: 'Tek', price: '1' }] }, true, 250, 0],
      [{ price: '250', name: ' ' }, false, 250, 0],
    ];
    for (const [patch, valid, price, variants] of cases) {
      const v = form(patch);
      expect(serviceFormValid(v), JSON.stringify(patch)).toBe(valid);
      const payload = servicePayload(v);
      expect([payload.price, payload.variants.length]).toEqual([price, variants]);
      expect(payload.category).toBe('Diger');
      expect('duration' in payload).toBe(false);
    }
    expect(servicePayload(form({ depositAmount: '-5', duration: '45' }))).toMatchObject({ depositAmount: 0, duration: 45 });
  });

  it.each([
    ['2,5', 'kg', '2.5', true],
    ['2,', 'kg', '2.', true],
    ['1.23456', 'kg', '1.235', true],
    ['-3', 'piece', '0', false],
    ['7.9', 'portion', '7', true],
    ['abc', 'kg', '0', false],
    ['', 'kg', '', false],
  ] as const)('typing %j as stock in %s keeps %j (in stock: %s)', (raw, unit, stock, available) => {
    expect(stockInput(raw, unit)).toEqual({ stock, isAvailable: available });
  });

  // A decimal stock typed for kilos stays a fault when the unit becomes a counted one: flagged, the form not saved.
  it.each([
    ['2.5', 'kg', false],
    ['2.5', 'piece', true],
    ['2,5', 'portion', true],
    ['3', 'piece', false],
    ['', 'piece', false],
    ['3.0', 'piece', false],
  ] as const)('stock %j in %s is flagged: %s', (stock, unitType, flagged) => {
    expect(stockProblem({ stock, unitType }) !== null).toBe(flagged);
    expect(productFormValid({ ...emptyProductForm(), name: 'Et', price: '10', stock, unitType })).toBe(!flagged);
  });

  it('product payload: stock as a number, left out when empty; "Genel" by default', () => {
    const v = { ...emptyProductForm(), name: ' Su ', price: '20', stock: '2.50', unitType: 'L' as const };
    expect(productPayload(v)).toMatchObject({ name: 'Su', price: 20, stock: 2.5, category: 'Genel', optionGroups: [] });
    expect('stock' in productPayload({ ...v, stock: '' })).toBe(false);
  });

  it('barcode suggestions: no doubled brand, the brand alone tagged Marka, pictures and categories in their order', () => {
    expect(fromMarketplace({ brand: 'Yayla', nameTr: 'Yayla Ayran', nameEn: 'Ayran', images: ['/a.svg'], category: 'İçecek' })).toEqual({
      suggestions: [
        { name: 'Yayla Ayran', label: 'Yayla Ayran (TR)' },
        { name: 'Yayla - Ayran', label: 'Yayla - Ayran (EN)' },
        { name: 'Yayla', label: 'Yayla (Marka)' },
      ],
      category: 'İçecek',
      picture: '/a.svg',
    });
    const off = fromProductDb({
      brands: ' Dağ , Dağ Gıda',
      product_name_tr: 'Su',
      product_name_en: 'Su',
      product_name: 'Water',
      categories: ' İçecekler , Sular',
      selected_images: { front: { display: { fr: 'fr.jpg' } } },
      image_front_url: 'front.jpg',
    });
    expect(off.suggestions.map((s) => s.label)).toEqual(['Dağ - Su (TR)', 'Dağ - Water (Genel)', 'Dağ (Marka)']);
    expect([off.category, off.picture]).toEqual(['İçecekler', 'fr.jpg']);
    expect(fromProductDb({ product_name: 'X', image_url: 'u.jpg' }).picture).toBe('u.jpg');

    const filled = { ...emptyProductForm(), category: 'Benim', images: ['/mine.png'] };
    expect(applyLookup(filled, off)).toMatchObject({ category: 'Benim', images: ['/mine.png'] });
    expect(applyLookup(emptyProductForm(), off)).toMatchObject({ category: 'İçecekler', images: ['fr.jpg'] });
  });

  it('search, prices and the inline language', () => {
    const p: CatalogProduct = { id: '1', name: 'Ayran', price: 40, barcode: '8691000000014' };
    expect([matchesSearch(p, 'ayr', 'product'), matchesSearch(p, '86910', 'product'), matchesSearch(p, '86910', 'service'), matchesSearch(p, '', 'service')]).toEqual([
      true,
      true,
      false,
      true,
    ]);
    const oneVariant = { id: 's', name: 'S', price: 300, variants: [{ name: 'Tek', price: 250 }] };
    expect([cardPrice(oneVariant, money), rowPrice(oneVariant, money)]).toEqual(['250 TL+', '300 ₺']);
    expect(rowPrice({ ...oneVariant, variants: [...oneVariant.variants, { name: 'İki', price: 1 }] }, money)).toBe('+2 varyant');
    expect([pick('tr', 'a', 'b'), pick('en', 'a', 'b'), pick('az', 'a', 'b')]).toEqual(['a', 'b', 'b']);
  });
});
