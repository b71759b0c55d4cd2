import { describe, expect, it } from 'vitest';
import { canonicalAmenity, normaliseAmenities } from './amenities';
import { emptyRoom, roomFromServer, roomProblem, roomToSave, settingsFromServer, settingsPayload, withRoom } from './model';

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

  // Each case is one the marketplace refuses; the dialog names it before sending.
  it.each([
    [{ name: '   ' }, 'Oda adı gerekli'],
    [{ name: 'x'.repeat(81) }, 'Oda adı en fazla 80 karakter olabilir'],
    [{ description: 'x'.repeat(2001) }, 'Açıklama en fazla 2000 karakter olabilir'],
    [{ capacity: 101 }, 'Kapasite 1 ile 100 kişi arasında bir tam sayı olmalı'],
    [{ capacity: 2.5 }, 'Kapasite 1 ile 100 kişi arasında bir tam sayı olmalı'],
    [{ pricePerUnit: 1_000_001 }, 'Gecelik fiyat 0 ile 1.000.000 TL arasında olmalı'],
    [{ pricePerUnit: 49.999 }, 'Gecelik fiyat en fazla iki ondalık basamak alabilir'],
    [{ areaM2: 0 }, 'Oda alanı 1 ile 10.000 m² arasında olmalı'],
    [{ floorNumber: 301 }, 'Kat numarası -10 ile 300 arasında bir tam sayı olmalı'],
    [{ floorNumber: 1.5 }, 'Kat numarası -10 ile 300 arasında bir tam sayı olmalı'],
    [{ images: ['https://example.com/a.jpg', 'ftp://example.com/b.jpg'] }, 'Fotoğraf 2: adres http(s) ile başlamalı ya da yüklenen bir dosya olmalı'],
    [{ pricePerUnit: 49.9, areaM2: 25, floorNumber: -1, images: ['/uploads/biz/a.png'] }, null],
  ])('a room with %j: %j', (patch, problem) => {
    expect(roomProblem({ ...emptyRoom(), name: 'Oda', ...patch })).toBe(problem);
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
