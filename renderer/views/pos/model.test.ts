import { describe, expect, it } from 'vitest';
import {
  addToCart,
  businessFrom,
  catalogueOf,
  categoriesOf,
  changeQuantity,
  filterItems,
  findByBarcode,
  normalise,
  saleBody,
  tilePrice,
  totals,
  type BusinessRecord,
  type CartLine,
  type Coupon,
} from './model';

const business: BusinessRecord = {
  id: 'b1',
  branches: [{ id: 'k', name: 'Kadıköy' }, { id: 'x', name: 'Beşiktaş' }],
  products: [{ id: 'single', name: 'Tek', price: 1 }],
  defaultProducts: [
    { id: 's1', name: 'Ayran', price: 40, barcode: 'AB123', category: 'İçecekler', stock: 10 },
    { id: 's2', name: 'Adana', price: 0, category: 'Çorbalar', variants: [{ name: '1 Porsiyon', price: 420 }, { name: '1.5 Porsiyon', price: 590 }] },
  ],
  defaultServices: [{ id: 'sv1', name: 'Organizasyon', price: '1500' as unknown as number, category: 'Zeytin' }],
  branchOrtakProductIds: [{ branchId: 'k', productIds: ['s2'] }],
  branchProducts: [{ branchId: 'k', products: [{ id: 'own1', name: 'Kola', price: 60 }, { id: 's2', name: 'Adana (kopya)' }] }],
  branchOrtakServiceIds: [{ branchId: 'k', serviceIds: ['sv1'] }],
  branchServices: [{ branchId: 'k', services: [{ id: 'own-s', name: 'Masa', price: 'x' as unknown as number }] }],
};

describe('point of sale rules', () => {
  it('the catalogue of a branch: offered shared items, then own items not among them; products before services', () => {
    expect(catalogueOf(business, 'k').map((i) => [i.type, i.id, i.name, i.price])).toEqual([
      ['product', 's2', 'Adana', 0],
      ['product', 'own1', 'Kola', 60],
      ['service', 'sv1', 'Organizasyon', 1500],
      ['service', 'own-s', 'Masa', 0],
    ]);
    expect(catalogueOf(business, null).map((i) => i.id)).toEqual(['single', 'sv1']);
    expect(catalogueOf({ ...business, products: [] }, null).map((i) => i.id)).toEqual(['s1', 's2', 'sv1']);
    expect(businessFrom({ businesses: [{ id: 'a' }, { _id: 'b1' }] }, 'b1')).toEqual({ _id: 'b1' });
    expect(businessFrom({ businesses: [{ id: 'a' }] }, 'zz')).toEqual({ id: 'a' });
  });

  it('categories by character code; filters by type, category and a case-free search of name, barcode or category', () => {
    const items = catalogueOf({ ...business, products: [] }, null);
    expect(categoriesOf(items)).toEqual(['Zeytin', 'Çorbalar', 'İçecekler']);
    const cases: [string, 'all' | 'product' | 'service', string | null, string[]][] = [
      ['', 'all', null, ['s1', 's2', 'sv1']],
      ['   ', 'all', null, ['s1', 's2', 'sv1']],
      ['AYR', 'all', null, ['s1']],
      ['ab1', 'all', null, ['s1']],
      ['zeyt', 'all', null, ['sv1']],
      ['', 'service', null, ['sv1']],
      ['', 'all', 'Çorbalar', ['s2']],
      ['ayran', 'service', null, []],
      // Turkish case: the dotted capital İ and a plain i meet.
      ['içecek', 'all', null, ['s1']],
      ['İÇECEK', 'all', null, ['s1']],
    ];
    for (const [search, type, category, want] of cases) expect(filterItems(items, search, type, category).map((i) => i.id), search).toEqual(want);
    expect(findByBarcode(items, ' ab123 ')?.id).toBe('s1');
    expect([findByBarcode(items, 'nope'), findByBarcode(items, '  ')]).toEqual([undefined, undefined]);
  });

  it('the cart: the same item twice is one line of 2, two variants are two lines, minus at 1 removes', () => {
    const [ayran, adana] = [normalise(business.defaultProducts![0], 'product'), normalise(business.defaultProducts![1], 'product')];
    let cart = addToCart(addToCart([], ayran), ayran);
    expect(cart.map((l) => [l.productId, l.quantity])).toEqual([['s1', 2]]);
    cart = addToCart(addToCart(cart, adana, adana.variants[0]), adana, adana.variants[1]);
    expect(cart.map((l) => [l.productId, l.variantId, l.price])).toEqual([
      ['s1', undefined, 40],
      ['s2', '1 Porsiyon', 420],
      ['s2', '1.5 Porsiyon', 590],
    ]);
    expect(changeQuantity(cart, cart[1], -1).map((l) => l.variantId ?? '')).toEqual(['', '1.5 Porsiyon']);
    expect(tilePrice(adana)).toBe('420.00 ₺+');
    expect(tilePrice(ayran)).toBe('40.00 ₺');
  });

  it('totals with a coupon: kuruş rounding, fixed amounts capped, nothing below the minimum, the coupon’s scope', () => {
    const line = (price: number, quantity = 1, type: 'product' | 'service' = 'product'): CartLine => ({ productId: `${price}${type}`, name: 'x', price, quantity, type });
    const pct = (v: number, extra: Partial<Coupon> = {}): Coupon => ({ campaignId: 'c', name: 'C', discountType: 'percentage', discountValue: v, ...extra });
    const fixed = (v: number, extra: Partial<Coupon> = {}): Coupon => ({ campaignId: 'c', name: 'C', discountType: 'fixed', discountValue: v, ...extra });
    const cases: [CartLine[], Coupon | null, { discount: number; total: number }][] = [
      [[line(33.33)], pct(10), { discount: 3.33, total: 30 }],
      [[line(30)], fixed(50), { discount: 30, total: 0 }],
      [[line(40, 2)], pct(10, { minOrderAmount: 100 }), { discount: 0, total: 80 }],
      [[line(40, 3)], pct(10, { minOrderAmount: 100 }), { discount: 12, total: 108 }],
      [[line(100), line(50, 1, 'service')], pct(20, { appliesTo: 'services' }), { discount: 10, total: 140 }],
      [[line(100)], null, { discount: 0, total: 100 }],
    ];
    for (const [cart, coupon, want] of cases) expect(totals(cart, coupon), JSON.stringify([cart, coupon])).toMatchObject(want);
    expect(totals([line(10, 2), line(5, 3)], null)).toEqual({ subtotal: 35, count: 5, discount: 0, total: 35 });
  });

  it('the sale body: the branch when there is one, no empty variant, the coupon and its code', () => {
    const cart: CartLine[] = [
      { productId: 'p', name: 'P', price: 1, quantity: 2, type: 'product' },
      { productId: 'q', name: 'Q', price: 1, quantity: 1, type: 'product', variantId: 'v' },
    ];
    expect(saleBody('b', 'k', cart, 'cash', null)).toEqual({
      businessId: 'b',
      branchId: 'k',
      items: [
        { productId: 'p', quantity: 2 },
        { productId: 'q', quantity: 1, variantId: 'v' },
      ],
      paymentMethod: 'cash',
    });
    const min: Coupon = { campaignId: 'c1', name: 'C', discountType: 'fixed', discountValue: 5, minOrderAmount: 100 };
    expect(saleBody('b', null, cart, 'online', min)).toMatchObject({ paymentMethod: 'online', campaignId: 'c1' });
    expect(saleBody('b', null, cart, 'online', min)).not.toHaveProperty('branchId');
    expect(saleBody('b', null, cart, 'online', { ...min, couponCode: 'ABC' })).toMatchObject({ campaignId: 'c1', couponCode: 'ABC' });
  });
});
