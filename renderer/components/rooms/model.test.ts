import { describe, expect, it } from 'vitest';
import { canonicalAmenity, normaliseAmenities } from './amenities';
import { emptyRoom, roomFromServer, roomToSave, settingsFromServer, settingsPayload, withRoom } from './model';

describe('amenity texts', () => {
  it.each([
    ['  wi-fi  ', 'WiFi'],
    ['NESPRESSO', 'Çay/Kahve Makinesi'],
    ['Dus', 'Duş'],
    ['smart_tv', 'Smart TV'],
    ['   ', ''],
    ['x'.repeat(80), 'x'.repeat(60)],
    ['  Şömine  ', 'Şömine'],
  ])('%j → %j', (text, expected) => {
    expect(canonicalAmenity(text)).toBe(expected);
  });

  it('normalising drops empties and repeats (by key) and keeps at most 30', () => {
    expect(normaliseAmenities(['Duş', 'Dus', ' ', 'wifi', 'WiFi', 3 as unknown as string])).toEqual(['Duş', 'WiFi']);
    const many = Array.from({ length: 31 }, (_, i) => `Özel ${i}`);
    expect(normaliseAmenities(many)).toHaveLength(30);
    expect(normaliseAmenities(many).at(-1)).toBe('Özel 29');
  });
});

describe('rooms and settings', () => {
  it('a loaded room keeps unknown members and takes its price from pricePerNight when needed', () => {
    const room = roomFromServer({ id: 5, name: 'A', pricePerNight: 900, vendorTag: 'x' });
    expect(room).toMatchObject({ id: '5', name: 'A', pricePerUnit: 900, vendorTag: 'x', status: 'available', type: 'double' });
  });

  it.each([
    [{ pricePerUnit: -5, capacity: 0 }, { pricePerUnit: 0, capacity: 1 }],
    [{ pricePerUnit: Number.NaN, capacity: Number.NaN }, { pricePerUnit: 0, capacity: 1 }],
    [{ pricePerUnit: 1200, capacity: 3 }, { pricePerUnit: 1200, capacity: 3 }],
  ])('saving %j gives %j', (patch, expected) => {
    expect(roomToSave({ ...emptyRoom(), name: ' Oda ', ...patch }, null)).toMatchObject({ ...expected, name: 'Oda', id: '' });
  });

  it('an edited room replaces its namesake by id; a new one is appended', () => {
    const list = [{ ...emptyRoom(), id: 'a', name: 'A' }, { ...emptyRoom(), id: 'b', name: 'B' }];
    expect(withRoom(list, { ...list[1], name: 'B2' }, true).map((r) => r.name)).toEqual(['A', 'B2']);
    expect(withRoom(list, { ...emptyRoom(), name: 'C' }, false).map((r) => r.name)).toEqual(['A', 'B', 'C']);
  });

  it.each([
    [{ reservationDepositAmount: 100, reservationDepositPercent: 20 }, 'fixed', { reservationDepositAmount: 100, reservationDepositPercent: 0 }],
    [{ reservationDepositAmount: 0, reservationDepositPercent: 20 }, 'percent', { reservationDepositAmount: 0, reservationDepositPercent: 20 }],
    [{}, 'none', { reservationDepositAmount: 0, reservationDepositPercent: 0 }],
  ])('settings %j open in %s mode and save as %j', (answer, mode, sent) => {
    const form = settingsFromServer(answer);
    expect(form.depositMode).toBe(mode);
    expect(settingsPayload(form)).toMatchObject({ ...sent, checkInTime: '14:00', checkOutTime: '11:00' });
  });
});
