import { describe, expect, it } from 'vitest';
import tr from '@/i18n/tr';
import {
  addOne,
  catalogEntries,
  emptyForm,
  figures,
  matchesSearch,
  newOrderBody,
  quickAdvance,
  removeOne,
  statusColor,
  statusLabel,
  tabEntries,
  telLink,
  whatsappLink,
  type CatalogEntry,
  type ServiceOrder,
} from './model';

const ts = tr.servisTakip;
const service = (id: string, name: string, price: number): CatalogEntry => ({ id, name, price, type: 'service', category: '' });
const product = (id: string, name: string, price: number): CatalogEntry => ({ id, name, price, type: 'product', category: '' });

describe('service tracking rules', () => {
  it('quick advance: four steps, none for parts waits and closed jobs', () => {
    const cases: [string, string | null, string | null][] = [
      ['pending', 'confirmed', 'Onayla'],
      ['confirmed', 'in-progress', 'Başlat'],
      ['in-progress', 'ready', 'Hazır İşaretle'],
      ['ready', 'completed', 'Tamamla'],
      ['waiting-parts', null, null],
      ['completed', null, null],
      ['cancelled', null, null],
      ['constructor', null, null],
    ];
    for (const [status, next, label] of cases) {
      const step = quickAdvance(status);
      expect([step?.next ?? null, step ? ts[step.action] : null], status).toEqual([next, label]);
    }
  });

  it('labels and colours; an unknown status is its raw text without colour', () => {
    expect(statusLabel(ts, 'waiting-parts')).toBe('Malzeme Bekleniyor');
    expect(statusColor('completed')).toBe('emerald');
    expect(statusColor('in-progress')).toBe('purple');
    expect(statusLabel(ts, 'on-hold')).toBe('on-hold');
    expect(statusColor('on-hold')).toBeNull();
  });

  it('search: lower-cased, not trimmed, over customer, number and service', () => {
    const o: ServiceOrder = { status: 'pending', customerName: 'Selin Aydın', orderNumber: 'S00012', serviceName: 'Fön makinesi tamiri' };
    const cases: [string, boolean][] = [
      ['', true],
      ['selin', true],
      ['s00012', true],
      ['FÖN', true],
      ['fön ', true],
      ['tamiri ', false], // the trailing space is kept
      ['murat', false],
    ];
    for (const [search, match] of cases) expect(matchesSearch(o, search), JSON.stringify(search)).toBe(match);
  });

  it('figures follow the loaded list: filtered to ready, only ready and total count', () => {
    const ready: ServiceOrder[] = [{ status: 'ready' }, { status: 'ready' }];
    expect(figures(ready)).toEqual({ total: 2, pending: 0, inProgress: 0, waitingParts: 0, ready: 2, completed: 0 });
    const all: ServiceOrder[] = ['pending', 'in-progress', 'waiting-parts', 'ready', 'completed', 'cancelled', 'confirmed'].map((status) => ({ status }));
    expect(figures(all)).toEqual({ total: 7, pending: 1, inProgress: 1, waitingParts: 1, ready: 1, completed: 1 });
  });

  it('call and chat links: the call keeps digits and a leading "+", the chat only digits', () => {
    expect(telLink('+90 532-111 22 33')).toBe('tel:+905321112233');
    expect(telLink('(0216) 300 40 50')).toBe('tel:02163004050');
    expect(whatsappLink('+90 532-111 22 33')).toBe('https://wa.me/905321112233');
  });

  it('selection: plus adds or raises, minus lowers and removes at 1', () => {
    const a = service('1', 'Tamir', 100);
    let sel = addOne(addOne([], a), a);
    expect(sel).toEqual([{ entry: a, quantity: 2 }]);
    sel = removeOne(sel, a);
    expect(sel).toEqual([{ entry: a, quantity: 1 }]);
    expect(removeOne(sel, a)).toEqual([]);
    // A service and a product with the same id are different entries.
    expect(addOne(sel, product('1', 'Parça', 5))).toHaveLength(2);
  });

  it('the new job: a selection names and prices it and hides typed text; otherwise the free text; guests need a name', () => {
    const fix = service('s1', 'Saç düzleştirici tamiri', 480);
    const part = product('p1', 'Plaka', 260);
    const typed = { ...emptyForm(), guestCustomerName: 'Oya', serviceName: 'Elle yazılan', servicePrice: '999' };
    const sel = addOne(addOne(addOne([], fix), fix), part);
    const withSel = newOrderBody(typed, sel, 'b1')!;
    expect([withSel.serviceName, withSel.servicePrice, withSel.businessId]).toEqual(['Saç düzleştirici tamiri x2, Plaka', 1220, 'b1']);

    const cases: [Partial<typeof typed>, { serviceName: string; servicePrice: number } | null][] = [
      [{ serviceName: '  Fön tamiri  ', servicePrice: '12,5' }, { serviceName: 'Fön tamiri', servicePrice: 12 }],
      [{ serviceName: 'Fön tamiri', servicePrice: '12.5' }, { serviceName: 'Fön tamiri', servicePrice: 12.5 }],
      [{ serviceName: 'Fön tamiri', servicePrice: '' }, { serviceName: 'Fön tamiri', servicePrice: 0 }],
      [{ serviceName: '   ' }, null],
      [{ serviceName: 'Fön', guestCustomerName: '  ' }, null],
      [{ serviceName: 'Fön', customerType: 'registered', guestCustomerName: '', customerSearch: '' }, { serviceName: 'Fön', servicePrice: 0 }],
    ];
    for (const [change, want] of cases) {
      const body = newOrderBody({ ...typed, servicePrice: '', ...change }, [], 'b1');
      expect(body ? { serviceName: body.serviceName, servicePrice: body.servicePrice } : null, JSON.stringify(change)).toEqual(want);
    }
  });

  it('catalog entries and the tab lists: defaults for missing fields, "none" versus "no match"', () => {
    const entries = catalogEntries({ services: [{ _id: 's1', name: 'Peruk bakımı', price: 450 }, { id: 's2' }], products: 'bad' });
    expect(entries).toEqual([
      { id: 's1', name: 'Peruk bakımı', price: 450, type: 'service', category: '' },
      { id: 's2', name: '', price: 0, type: 'service', category: '' },
    ]);
    expect(tabEntries(entries, 'product', '').empty).toBe('none');
    expect(tabEntries(entries, 'service', 'PERUK').shown.map((e) => e.id)).toEqual(['s1']);
    expect(tabEntries(entries, 'service', 'zzz').empty).toBe('noMatch');
    expect(catalogEntries(null)).toEqual([]);
  });
});
