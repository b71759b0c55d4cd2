import { describe, expect, it } from 'vitest';
import tr from '@/i18n/tr';
import en from '@/i18n/en';
import { DEFAULT_PREFS, type NotificationPrefs } from '@/lib/notificationPrefs';
import { alertFromEvent, alertText, createLedger, decideAlert, LEDGER_KEY, type Alert } from './rules';

const order = (over: Record<string, unknown> = {}) => ({
  businessId: 'b1',
  order: { _id: 'o1', orderNumber: 1042, status: 'pending', total: 245.5, customerName: 'Ayşe Yılmaz', orderSource: 'web', ...over },
});

describe('alertFromEvent', () => {
  it.each<[string, string, unknown, Partial<Alert> | null]>([
    ['a waiting order', 'new-order', order(), { key: 'order:o1', kind: 'order', businessId: 'b1', number: '1042', amount: 245.5, customer: 'Ayşe Yılmaz' }],
    ['a guest order at a table', 'new-order', order({ orderSource: 'qr', tableId: 't4', tableName: 'Masa 4' }), { key: 'order:o1', kind: 'tableOrder', table: 'Masa 4' }],
    ['a counter sale (already delivered)', 'new-order', order({ orderSource: 'pos', status: 'delivered' }), null],
    ['a room charge (already delivered)', 'new-order', order({ status: 'delivered', contextType: 'room' }), null],
    ['an order without an id', 'new-order', order({ _id: undefined }), null],
    [
      'a booking',
      'new-appointment',
      { businessId: 'b2', appointment: { _id: 'a1', customerName: 'Mehmet', date: '2026-12-19', time: '14:30', serviceName: 'Saç kesimi', status: 'pending' } },
      { key: 'appointment:a1', kind: 'appointment', businessId: 'b2', customer: 'Mehmet', when: '19.12 14:30', detail: 'Saç kesimi', day: '2026-12-19' },
    ],
    ['a cancelled booking', 'new-appointment', { appointment: { _id: 'a1', status: 'cancelled' } }, null],
    [
      'a package request',
      'new-business-service-booking',
      { businessId: 'b2', booking: { _id: 'p1', customerName: 'Zeynep', packageSnapshot: { title: 'Gelin paketi' } } },
      { key: 'package-booking:p1', kind: 'packageBooking', customer: 'Zeynep', detail: 'Gelin paketi' },
    ],
    [
      'a ride request for the station',
      'ride-request',
      { businessId: 's1', request: { _id: 'r1', status: 'searching', customerName: 'Ali', pickup: { address: 'Kadıköy İskele' } } },
      { key: 'ride:r1', kind: 'ride', businessId: 's1', detail: 'Kadıköy İskele' },
    ],
    ['a ride request named by its area', 'ride-request', { businessId: 's1', request: { _id: 'r2', pickup: { city: 'İstanbul', district: 'Kadıköy' } } }, { detail: 'Kadıköy, İstanbul' }],
    ['a ride already taken', 'ride-request', { request: { _id: 'r1', status: 'assigned' } }, null],
    ['a review', 'new-review', { businessId: 'b1', review: { _id: 'v1', userName: 'Can', rating: 4 } }, { key: 'review:v1', kind: 'review', detail: '★★★★ 4/5' }],
    ['an event that never alerts', 'order-update', order(), null],
    ['a payload that is not an object', 'new-order', 'order', null],
    ['a payload without its record', 'new-appointment', { businessId: 'b1' }, null],
  ])('%s', (_name, event, payload, expected) => {
    const alert = alertFromEvent(event, payload);
    if (expected === null) expect(alert).toBeNull();
    else expect(alert).toMatchObject(expected);
  });
});

describe('decideAlert', () => {
  const alertOf = (event: string, payload: unknown) => alertFromEvent(event, payload)!;
  const orderAlert = alertOf('new-order', order());
  const tableAlert = alertOf('new-order', order({ orderSource: 'qr', tableId: 't1' }));
  const booking = alertOf('new-business-service-booking', { businessId: 'b1', booking: { _id: 'p1' } });
  const review = alertOf('new-review', { businessId: 'b1', review: { _id: 'v1' } });
  const ride = alertOf('ride-request', { businessId: 'b1', request: { _id: 'r1' } });
  const away = { activePage: 'dashboard', focused: true, hidden: false };
  const prefs = (over: Partial<NotificationPrefs> = {}) => ({ ...DEFAULT_PREFS, ...over });

  it.each<[string, Alert, NotificationPrefs, string[], typeof away, { chime: boolean; notify: boolean }]>([
    ['another page, focused: the chime only', orderAlert, prefs(), ['b1'], away, { chime: true, notify: false }],
    ['another program has the focus: both', orderAlert, prefs(), ['b1'], { ...away, focused: false }, { chime: true, notify: true }],
    ['hidden or minimised: both', orderAlert, prefs(), ['b1'], { ...away, hidden: true }, { chime: true, notify: true }],
    ['on the orders page with the focus: quiet', orderAlert, prefs(), ['b1'], { ...away, activePage: 'siparisler' }, { chime: false, notify: false }],
    ['on the orders page, window not focused: both', orderAlert, prefs(), ['b1'], { activePage: 'siparisler', focused: false, hidden: false }, { chime: true, notify: true }],
    ['a table order on the QR menu page: quiet', tableAlert, prefs(), ['b1'], { ...away, activePage: 'qr-menu' }, { chime: false, notify: false }],
    ['a table order on the orders page: quiet', tableAlert, prefs(), ['b1'], { ...away, activePage: 'siparisler' }, { chime: false, notify: false }],
    ['new orders switched off: orders quiet', orderAlert, prefs({ newOrder: false }), ['b1'], { ...away, hidden: true }, { chime: false, notify: false }],
    ['new orders switched off: table orders quiet', tableAlert, prefs({ newOrder: false }), ['b1'], { ...away, hidden: true }, { chime: false, notify: false }],
    ['new orders switched off: ride requests quiet', ride, prefs({ newOrder: false }), ['b1'], { ...away, hidden: true }, { chime: false, notify: false }],
    ['appointments switched off: package requests quiet', booking, prefs({ newAppointment: false }), ['b1'], { ...away, hidden: true }, { chime: false, notify: false }],
    ['appointments switched off: orders still alert', orderAlert, prefs({ newAppointment: false }), ['b1'], away, { chime: true, notify: false }],
    ['reviews switched off', review, prefs({ newReview: false }), ['b1'], { ...away, hidden: true }, { chime: false, notify: false }],
    ['another business than the one worked on: quiet', orderAlert, prefs(), ['b9'], { ...away, hidden: true }, { chime: false, notify: false }],
    ['another business with "all my businesses"', orderAlert, prefs({ allBusinesses: true }), ['b9'], { ...away, hidden: true }, { chime: true, notify: true }],
    ['no business selected yet', orderAlert, prefs(), [], away, { chime: true, notify: false }],
  ])('%s', (_name, alert, p, selected, view, expected) => {
    expect(decideAlert(alert, p, selected, view)).toEqual(expected);
  });
});

describe('alertText', () => {
  it.each<[string, string, unknown, { title: string; body: string }]>([
    ['new-order', 'tr', order(), { title: 'Yeni sipariş #1042', body: '245,5 ₺ · Ayşe Yılmaz' }],
    ['new-order', 'en', order(), { title: 'New order #1042', body: '245.5 ₺ · Ayşe Yılmaz' }],
    ['new-order', 'tr', order({ orderNumber: undefined, customerName: undefined }), { title: 'Yeni sipariş', body: '245,5 ₺' }],
    ['new-order', 'tr', order({ orderSource: 'qr', tableId: 't4', tableName: 'Masa 4' }), { title: 'Yeni masa siparişi: Masa 4', body: 'Sipariş #1042 · 245,5 ₺ · Ayşe Yılmaz' }],
    [
      'new-appointment',
      'tr',
      { appointment: { _id: 'a1', customerName: 'Mehmet', date: '2026-12-19', time: '14:30', serviceName: 'Saç kesimi' } },
      { title: 'Yeni randevu', body: 'Mehmet · 19.12 14:30 · Saç kesimi' },
    ],
  ])('%s in %s', (event, language, payload, expected) => {
    const t = language === 'en' ? en.alerts : tr.alerts;
    expect(alertText(alertFromEvent(event, payload)!, t, language)).toEqual(expected);
  });
});

describe('createLedger', () => {
  const memory = () => {
    const map = new Map<string, string>();
    return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), map };
  };

  it('lets a record alert once, also across two windows sharing the storage', () => {
    const storage = memory();
    const first = createLedger(storage);
    const second = createLedger(storage);
    expect(first.claim('order:o1')).toBe(true);
    expect(first.claim('order:o1')).toBe(false); // a replay after a reconnect
    expect(second.claim('order:o1')).toBe(false); // the same event in the other window
    expect(second.claim('order:o2')).toBe(true);
  });

  it('forgets claims after two days and survives broken or missing storage', () => {
    const storage = memory();
    let now = Date.UTC(2026, 11, 18, 9);
    const ledger = createLedger(storage, () => now);
    ledger.claim('order:old');
    now += 2 * 24 * 3_600_000 + 1;
    createLedger(storage, () => now).claim('order:new');
    expect(Object.keys(JSON.parse(storage.map.get(LEDGER_KEY)!))).toEqual(['order:new']);

    storage.map.set(LEDGER_KEY, '{not json');
    const fresh = createLedger(storage);
    expect(fresh.claim('order:x')).toBe(true);
    expect(fresh.claim('order:x')).toBe(false);
    const throwing = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('denied'); } };
    const blind = createLedger(throwing);
    expect(blind.claim('order:y')).toBe(true);
    expect(blind.claim('order:y')).toBe(false);
    expect(createLedger(undefined).claim('order:z')).toBe(true);
  });
});
