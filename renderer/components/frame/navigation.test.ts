import { describe, expect, it } from 'vitest';
import tr from '@/i18n/tr';
import { NAV_ITEMS, isAddonActive, isNavItemVisible, pageTitle, type VisibilityContext } from './navigation';

const NOW = new Date('2026-03-10T12:00:00Z');
const YESTERDAY = '2026-03-09T12:00:00Z';
const TOMORROW = '2026-03-11T12:00:00Z';

const base: VisibilityContext = {
  businessType: 'classic',
  modules: {},
  features: {},
  selectedBusiness: null,
  subscription: null,
  suspendedProductSwitch: true,
  now: NOW,
};

const visible = (page: string, ctx: Partial<VisibilityContext>) =>
  isNavItemVisible(NAV_ITEMS.find((i) => i.page === page)!, { ...base, ...ctx });

describe('NAV_ITEMS', () => {
  it('lists the 21 entries in display order with their hooks', () => {
    expect(NAV_ITEMS.map((i) => i.page)).toEqual([
      'dashboard', 'urunler', 'siparisler', 'pos', 'qr-menu', 'randevular', 'calisanlar', 'musteriler',
      'teslimat-bolgeleri', 'servis-takip', 'otopark', 'otel', 'kampanyalar', 'subeler', 'hesap-analitik', 'taksi',
      'mesajlar', 'askida-urun', 'odeme', 'moduller', 'ayarlar',
    ]);
    expect(NAV_ITEMS.filter((i) => !i.onboardingId).map((i) => i.page)).toEqual(['odeme', 'moduller']);
    for (const item of NAV_ITEMS) expect(typeof tr.nav[item.label]).toBe('string');
  });

  // [case, page, context, shown]
  const cases: [string, string, Partial<VisibilityContext>, boolean][] = [
    ['an entry without condition', 'musteriler', {}, true],
    ['orders with the feature missing', 'siparisler', {}, true],
    ['orders with the feature true', 'siparisler', { features: { order: true } }, true],
    ['orders with the feature false', 'siparisler', { features: { order: false } }, false],
    ['taxi for a taxi station with rides on', 'taksi', { businessType: 'taxi_station', modules: { rides: true } }, true],
    ['taxi for a taxi station with rides off', 'taksi', { businessType: 'taxi_station', modules: { rides: false } }, false],
    ['taxi for a hotel even with rides on', 'taksi', { businessType: 'hotel', modules: { rides: true } }, false],
    ['taxi: modules from the selected business when the store map is empty', 'taksi',
      { businessType: 'taxi_station', modules: {}, selectedBusiness: { modules: { rides: true } } }, true],
    ['taxi: type from the selected business when the store has none', 'taksi',
      { businessType: null, modules: { rides: true }, selectedBusiness: { businessType: 'taxi_station' } }, true],
    ['taxi: no type anywhere reads as classic', 'taksi', { businessType: null, modules: { rides: true } }, false],
    ['suspended products: switch on and feature true', 'askida-urun', { features: { suspendedProduct: true } }, true],
    ['suspended products: global switch off', 'askida-urun', { features: { suspendedProduct: true }, suspendedProductSwitch: false }, false],
    ['suspended products: feature missing', 'askida-urun', {}, false],
    ['add-on without subscription', 'qr-menu', { features: { qrMenu: true } }, false],
    ['add-on in the plain list', 'qr-menu', { features: { qrMenu: true }, subscription: { activeAddons: ['qrMenu'] } }, true],
    ['add-on active but the feature is off', 'qr-menu', { features: { qrMenu: false }, subscription: { activeAddons: ['qrMenu'] } }, false],
    ['add-on active but the feature is missing', 'kampanyalar', { subscription: { activeAddons: ['campaigns'] } }, false],
    ['add-on detail ended yesterday wins over the list', 'otopark',
      { features: { parking: true }, subscription: { activeAddons: ['parking'], activeAddonDetails: [{ addonId: 'parking', endDate: YESTERDAY }] } }, false],
    ['add-on detail ending tomorrow', 'otopark',
      { features: { parking: true }, subscription: { activeAddonDetails: [{ addonId: 'parking', endDate: TOMORROW }] } }, true],
    ['add-on detail without end date', 'randevular',
      { features: { appointment: true }, subscription: { activeAddonDetails: [{ addonId: 'appointment' }] } }, true],
    ['details present but none for the key, even if listed', 'teslimat-bolgeleri',
      { features: { delivery: true }, subscription: { activeAddons: ['delivery'], activeAddonDetails: [{ addonId: 'qrMenu' }] } }, false],
    ['the first detail for a key decides', 'servis-takip',
      { features: { serviceTracking: true }, subscription: { activeAddonDetails: [
        { addonId: 'serviceTracking', endDate: YESTERDAY }, { addonId: 'serviceTracking', endDate: TOMORROW }] } }, false],
  ];

  it.each(cases)('%s', (_name, page, ctx, shown) => {
    expect(visible(page, ctx)).toBe(shown);
  });

  it('an add-on whose end date is exactly now is still active', () => {
    expect(isAddonActive({ activeAddonDetails: [{ addonId: 'parking', endDate: NOW.toISOString() }] }, 'parking', NOW)).toBe(true);
  });
});

describe('pageTitle', () => {
  it.each([
    ['siparisler', 'Siparişler'],
    ['raporlar', 'Hesap & Analitik'],
    ['hesap-analitik', 'Hesap & Analitik'],
    ['paket-talepleri', 'Paket Talepleri'],
    ['qr-menu', 'Masa Yönetimi'],
    ['abc', 'abc'],
    ['constructor', 'constructor'],
  ])('%s → %s', (page, title) => {
    expect(pageTitle(page, tr.nav)).toBe(title);
  });
});
