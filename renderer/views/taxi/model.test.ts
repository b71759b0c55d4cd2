import { describe, expect, it } from 'vitest';
import { driverLabel, fareLine, placeText, statusLabel, vehicleChoices, vehicleText } from './model';

const vehicles = [
  { _id: 'v1', plate: '34 A 1', brand: 'Fiat', assignedDriverId: 'u1' },
  { _id: 'v2', plate: '34 A 2', assignedDriverId: 'u1' },
  { _id: 'v3', plate: '34 A 3', assignedDriverId: 'u2' },
  { _id: 'v4', plate: '34 A 4' },
];

describe('ride dispatch rules', () => {
  it.each([
    ['a driver with two vehicles sees only those', { _id: 'p1', userId: { _id: 'u1' } }, ['v1', 'v2']],
    ['a driver with none sees every vehicle', { _id: 'p9', userId: { _id: 'u9' } }, ['v1', 'v2', 'v3', 'v4']],
    ['a driver without an account sees every vehicle', { _id: 'p8' }, ['v1', 'v2', 'v3', 'v4']],
    ['no driver chosen: every vehicle', undefined, ['v1', 'v2', 'v3', 'v4']],
  ])('%s', (_name, driver, expected) => {
    expect(vehicleChoices(vehicles, driver).map((v) => v._id)).toEqual(expected);
  });

  it.each([
    [{ address: 'Bağdat Cad.', city: 'İstanbul' }, 'Bağdat Cad.'],
    [{ city: 'İstanbul', district: 'Kadıköy' }, 'İstanbul / Kadıköy'],
    [{ district: 'Kadıköy' }, 'Kadıköy'],
    [{}, 'Konum seçildi'],
    [undefined, 'Konum seçildi'],
  ])('place %j reads %j', (place, text) => {
    expect(placeText(place)).toBe(text);
  });

  it('writes the fare with Turkish numbers, and says so when a request has none', () => {
    expect(fareLine({ distanceKm: 12.5, durationMinutes: 24, estimatedFareMin: 1420, estimatedFareMax: 1510.5, currency: 'TRY' })).toBe('12,5 km · 24 dk · 1.420 - 1.510,5 TRY');
    expect(fareLine(undefined)).toBe('Ücret bilgisi yok');
  });

  it.each([
    [{ _id: 'a', displayName: 'Hasan Usta', userId: { name: 'Hasan' } }, 'Hasan Usta'],
    [{ _id: 'a', userId: { name: 'Murat' } }, 'Murat'],
    [{ _id: 'a' }, 'Sürücü'],
  ])('driver %j is labelled %j', (p, label) => {
    expect(driverLabel(p)).toBe(label);
  });

  it('labels statuses and vehicles', () => {
    expect(['searching', 'driver_arriving', 'expired', 'odd'].map(statusLabel)).toEqual(['Sürücü aranıyor', 'Sürücü yolda', 'Süresi doldu', 'odd']);
    expect(vehicles.slice(0, 2).map(vehicleText)).toEqual(['34 A 1 · Fiat', '34 A 2']);
  });
});
