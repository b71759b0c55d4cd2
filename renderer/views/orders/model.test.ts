import { describe, expect, it } from 'vitest';
import tr from '@/i18n/tr';
import { addedLaterItems, counterText, groupByTab, keptItems, lineName, orderActions, orderNumberText, stageLook, type Order } from './model';

const t = tr.orders;
const order = (o: Partial<Order>): Order => ({ _id: 'abcdef123456', items: [], ...o });
const buttons = (o: Partial<Order>) => orderActions(order(o), t).map((row) => row.map((a) => a.label));

describe('buttons by stage and delivery type', () => {
  it.each<[string, Partial<Order>, string[][]]>([
    ['scheduled', { status: 'scheduled' }, [['Kabul Et', 'İptal']]],
    ['pending', { status: 'pending' }, [['Onayla', 'İptal Et']]],
    ['confirmed, unpaid: payment and cancel only', { status: 'confirmed' }, [['Ödeme Al', 'İptal Et']]],
    ['confirmed, paid', { status: 'confirmed', paymentStatus: 'paid' }, [['İptal Et']]],
    ['preparing', { status: 'preparing', paymentStatus: 'paid' }, [['Hazır'], ['İptal Et']]],
    ['ready delivery', { status: 'ready', deliveryType: 'delivery', paymentStatus: 'paid' }, [['Yola Çıktı'], ['İptal Et']]],
    ['ready takeaway', { status: 'ready', deliveryType: 'takeaway', paymentStatus: 'paid' }, [['Teslim Edildi'], ['İptal Et']]],
    ['ready cargo', { status: 'ready', deliveryType: 'cargo', paymentStatus: 'paid' }, [['Kargoya Verildi'], ['İptal Et']]],
    ['ready pickup', { status: 'ready', deliveryType: 'pickup_service', paymentStatus: 'paid' }, [['Teslim Alındı'], ['İptal Et']]],
    ['ready dine-in: no forward button', { status: 'ready', deliveryType: 'dine_in', paymentStatus: 'paid' }, [['İptal Et']]],
    ['delivering', { status: 'delivering', paymentStatus: 'paid' }, [['Teslim Edildi'], ['İptal Et']]],
    ['unpaid QR order in an active stage', { status: 'preparing', orderSource: 'qr' }, [['Hazır'], ['Ödeme Al', 'Ödeme Linki', 'İptal Et']]],
    ['unpaid QR order still pending: no link', { status: 'pending', orderSource: 'qr' }, [['Onayla', 'İptal Et']]],
    ['delivered', { status: 'delivered' }, []],
    ['cancelled', { status: 'cancelled' }, []],
    ['completed', { status: 'completed' }, []],
  ])('%s', (_name, o, expected) => {
    expect(buttons(o)).toEqual(expected);
  });

  it('ready takeaway and delivering ask for confirmation; ready delivery moves at once', () => {
    expect(orderActions(order({ status: 'ready', deliveryType: 'takeaway', paymentStatus: 'paid' }), t)[0][0].kind).toBe('confirmDelivery');
    expect(orderActions(order({ status: 'delivering', paymentStatus: 'paid' }), t)[0][0].kind).toBe('confirmDelivery');
    expect(orderActions(order({ status: 'ready', deliveryType: 'delivery', paymentStatus: 'paid' }), t)[0][0]).toMatchObject({
      kind: 'stage',
      status: 'delivering',
    });
    expect(orderActions(order({ status: 'pending' }), t)[0][0]).toMatchObject({ kind: 'stage', status: 'preparing' });
  });
});

describe('items added later', () => {
  const confirmed = '2026-03-10T10:00:00.000Z';
  const items = [
    { productName: 'Kuzu Tandır', quantity: 1, unitPrice: 520 },
    { productName: 'Şalgam', quantity: 2, unitPrice: 40, addedAt: '2026-03-10T09:00:00.000Z' },
    { productName: 'Baklava', quantity: 1, unitPrice: 180, addedAt: '2026-03-10T10:05:00.000Z' },
  ];

  it('counts only items added after the last confirmation, and the strike keeps the others in order', () => {
    const o = order({ status: 'confirmed', paymentStatus: 'paid', items, lastConfirmedAt: confirmed });
    expect(addedLaterItems(o).map((i) => i.productName)).toEqual(['Baklava']);
    expect(keptItems(o).map((i) => i.productName)).toEqual(['Kuzu Tandır', 'Şalgam']);
    expect(buttons(o).at(-1)).toEqual(['Sonradan eklenen 1 ürünü iptal et']);
  });

  it('without a confirmation every added item counts', () => {
    expect(addedLaterItems(order({ status: 'pending', items })).length).toBe(2);
  });

  it('no strike button once delivered or cancelled', () => {
    for (const status of ['delivered', 'cancelled']) expect(buttons({ status, items })).toEqual([]);
    expect(buttons({ status: 'scheduled', items }).at(-1)).toEqual(['Sonradan eklenen 2 ürünü iptal et']);
  });
});

describe('tabs, counters, numbers and chips', () => {
  it('groups stages into tabs; completed belongs to none', () => {
    const statuses = ['scheduled', 'pending', 'confirmed', 'preparing', 'ready', 'delivering', 'delivered', 'cancelled', 'completed', 'odd'];
    const groups = groupByTab(statuses.map((status, i) => order({ _id: String(i), status })));
    expect(Object.fromEntries(Object.entries(groups).map(([k, v]) => [k, v.map((o) => o.status)]))).toEqual({
      scheduled: ['scheduled'],
      pending: ['pending'],
      active: ['confirmed', 'preparing', 'ready', 'delivering'],
      completed: ['delivered', 'cancelled'],
    });
  });

  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
  ])('counter %d → %s', (n, text) => expect(counterText(n)).toBe(text));

  it('a missing number shows the last 4 characters of the id', () => {
    expect(orderNumberText(order({ orderNumber: 1042 }))).toBe('1042');
    expect(orderNumberText(order({}))).toBe('3456');
  });

  it('stage chips: labels from the dictionary, raw text for an unknown stage', () => {
    expect(stageLook('completed', t).label).toBe('Teslim Edildi');
    expect(stageLook('scheduled', t).label).toBe('Planlanmış');
    expect(stageLook('waiting', t)).toMatchObject({ label: 'waiting', strip: 'bg-gray-400' });
  });
});

describe('a line names its portion and extras', () => {
  it.each([
    [{ productName: 'Lahmacun' }, 'Lahmacun'],
    [{ productName: 'Adana Kebap', variantName: '1.5 Porsiyon', options: [{ optionName: 'Acılı' }, { optionName: 'Ekstra lavaş' }] }, 'Adana Kebap (1.5 Porsiyon, Acılı, Ekstra lavaş)'],
    [{ productName: 'Latte', variantName: ' ', options: 'bozuk' as unknown as [] }, 'Latte'],
  ])('%o', (item, text) => expect(lineName(item)).toBe(text));
});
