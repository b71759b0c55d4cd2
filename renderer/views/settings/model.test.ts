import { describe, expect, it } from 'vitest';
import {
  branchProfileBody,
  businessProfileBody,
  presetHours,
  profileFrom,
  readHours,
  saveStatus,
  setDayOpen,
  takeStartTab,
  uploadFolder,
  visibleTabs,
  type SettingsBusiness,
} from './model';

const business: SettingsBusiness = {
  id: 'b1',
  name: 'Lezzet',
  slug: 'lezzet',
  email: 'b@x.example',
  city: 'İstanbul',
  location: { lat: 0, lng: 0 },
  socialMedia: { instagram: 'lz' },
  categoryId: 'restoran',
  branches: [{ id: 'br1', name: 'Kadıköy', location: { lat: 40.98, lng: 29.02 } }],
};

describe('settings rules', () => {
  it('reads the subject with business fallbacks; a location of 0,0 opens on the default position', () => {
    const own = profileFrom(business, null);
    expect(own).toMatchObject({ name: 'Lezzet', email: 'b@x.example', instagram: 'lz', categoryIds: ['restaurant'], locationLat: 41.0082, locationLng: 28.9784 });
    const branch = profileFrom(business, business.branches![0]);
    expect(branch).toMatchObject({ name: 'Kadıköy', email: 'b@x.example', city: 'İstanbul', slug: 'lezzet', locationLat: 40.98, locationLng: 29.02 });
  });

  it('the branch request leaves out slug, website, social and categories; empty pictures and places are left out', () => {
    const form = { ...profileFrom(business, business.branches![0]), coverImage: '', city: '' };
    const body = branchProfileBody('br1', form);
    expect(Object.keys(body).sort()).toEqual(['address', 'description', 'district', 'email', 'id', 'location', 'name', 'phone', 'whatsapp'].filter((k) => k !== 'district').sort());
    const full = businessProfileBody({ ...form, logo: '/uploads/l.png', district: 'Kadıköy' }, ['cafe'], 'cafe');
    expect(full).toMatchObject({ categoryId: 'cafe', categoryIds: ['cafe'], primaryCategoryId: 'cafe', logo: '/uploads/l.png', district: 'Kadıköy', socialMedia: { instagram: 'lz', facebook: '' } });
    expect('coverImage' in full).toBe(false);
  });

  it('stored hours: ranges with both ends, one open/close pair, missing days closed', () => {
    const h = readHours([
      { day: 'Pazartesi', closed: false, timeRanges: [{ open: '09:00', close: '12:00' }, { open: '13:00' }] },
      { day: 'Salı', open: '10:00', close: '18:00' },
      { day: 'Çarşamba', closed: false, timeRanges: [] },
    ]);
    expect(h.map((d) => [d.day, d.closed, d.timeRanges.length])).toEqual([
      ['Pazartesi', false, 1],
      ['Salı', false, 1],
      ['Çarşamba', true, 0],
      ['Perşembe', true, 0],
      ['Cuma', true, 0],
      ['Cumartesi', true, 0],
      ['Pazar', true, 0],
    ]);
    expect(h[1].timeRanges[0]).toEqual({ open: '10:00', close: '18:00' });
    expect(setDayOpen(h, 3, true)[3]).toEqual({ day: 'Perşembe', closed: false, timeRanges: [{ open: '08:00', close: '17:00' }] });
    expect(setDayOpen(h, 0, false)[0]).toEqual({ day: 'Pazartesi', closed: true, timeRanges: [] });
  });

  it.each([
    ['weekdays8', 6, '08:00', '17:00'],
    ['weekdays9', 6, '09:00', '18:00'],
    ['everyday9', 7, '09:00', '18:00'],
    ['always', 7, '00:00', '23:59'],
  ] as const)('preset %s opens %i days %s–%s', (preset, days, open, close) => {
    const h = presetHours(preset);
    expect(h.filter((d) => !d.closed)).toHaveLength(days);
    expect(h[0].timeRanges).toEqual([{ open, close }]);
  });

  it.each([
    [{ hasSave: false, flashed: true, saving: true, dirty: true }, 'noSave'],
    [{ hasSave: true, flashed: true, saving: true, dirty: true }, 'saved'],
    [{ hasSave: true, flashed: false, saving: true, dirty: true }, 'saving'],
    [{ hasSave: true, flashed: false, saving: false, dirty: true }, 'dirty'],
    [{ hasSave: true, flashed: false, saving: false, dirty: false }, 'clean'],
  ])('save status %j is %s', (o, expected) => expect(saveStatus(o)).toBe(expected));

  it('the remembered tab is taken once; unknown or missing tabs start on general', () => {
    const store = new Map<string, string>([['quelto-settings-tab', 'subscription']]);
    const storage = { getItem: (k: string) => store.get(k) ?? null, removeItem: (k: string) => void store.delete(k) };
    expect(takeStartTab(visibleTabs(false), storage)).toBe('subscription');
    expect(takeStartTab(visibleTabs(false), storage)).toBe('general');
    store.set('quelto-settings-tab', 'rooms');
    expect(takeStartTab(visibleTabs(false), storage)).toBe('general');
    expect(visibleTabs(true).indexOf('rooms')).toBe(visibleTabs(true).indexOf('features') + 1);
  });

  it('upload folders name the business, the branch when selected, and the kind', () => {
    expect(uploadFolder('b1', 'br1', 'cover')).toBe('b1/br1/cover');
    expect(uploadFolder('b1', null, 'gallery')).toBe('b1/gallery');
  });
});
