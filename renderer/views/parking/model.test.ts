import { describe, expect, it } from 'vitest';
import tr from '@/i18n/tr';
import { TIME_CHOICES, blockBody, canBlock, canReserve, emptyBlock, emptyReservation, figures, hourlyRate, newSlots, reservationBody, typeIcon, typeLabel, utcDay } from './model';

describe('parking rules', () => {
  it('offers the 48 half-hours and opens on the UTC day (the previous day just after midnight east of UTC)', () => {
    expect([TIME_CHOICES.length, TIME_CHOICES[0], TIME_CHOICES[1], TIME_CHOICES[47]]).toEqual([48, '00:00', '00:30', '23:30']);
    expect(utcDay(new Date('2026-03-10T21:30:00Z'))).toBe('2026-03-10'); // 00:30 on the 11th in Istanbul
  });

  it('figures count spaces by state and the reservations of the selected day (all without one)', () => {
    const slots = ['available', 'available', 'occupied', 'reserved', 'blocked', 'odd'].map((status, i) => ({ id: String(i), name: String(i), status }));
    const res = [{ _id: 'a', date: '2026-03-10' }, { _id: 'b', date: '2026-03-11' }];
    expect(figures(slots, res, '2026-03-11')).toEqual({ available: 2, occupiedReserved: 2, blocked: 1, dayReservations: 1 });
    expect(figures(slots, res, null).dayReservations).toBe(2);
  });

  it('set-up keeps named rows, numbering them among the kept', () => {
    const made = newSlots([{ name: ' A1 ', type: '' }, { name: '  ', type: 'normal' }, { name: 'A2', type: 'electric' }], 1700);
    expect(made).toEqual([
      { id: 'slot_1700_0', name: 'A1', type: 'normal', status: 'available' },
      { id: 'slot_1700_1', name: 'A2', type: 'electric', status: 'available' },
    ]);
  });

  it.each([['20', 20], ['', 0], ['abc', 0], ['-4', 0], ['12.5', 12.5]])('hourly rate %j → %d', (text, rate) => {
    expect(hourlyRate(text)).toBe(rate);
  });

  it.each([
    ['normal', 'Normal', 'car'],
    ['disabled', 'Engelli', 'accessible'],
    ['accessible', 'Elektrikli', 'accessible'],
    ['ev', 'Elektrikli', 'charger'],
    [undefined, 'Elektrikli', 'car'],
  ] as const)('type %s: choice label %s, icon %s', (type, label, icon) => {
    expect(typeLabel(type, tr.otopark)).toBe(label);
    expect(typeIcon(type)).toBe(icon);
  });

  it('a reservation needs a space, a name and a phone; it names the space and falls back to the selected day', () => {
    const form = { ...emptyReservation(''), slotId: 's1', customerName: 'Ali' };
    expect(canReserve(form)).toBe(false);
    expect(canReserve({ ...form, customerPhone: '0555' })).toBe(true);
    const body = reservationBody({ ...form, customerPhone: '0555' }, [{ id: 's1', name: 'A-1' }], '2026-03-12', 'b1');
    expect(body).toMatchObject({ slotName: 'A-1', date: '2026-03-12', startTime: '09:00', endTime: '18:00', type: 'reservation', businessId: 'b1' });
    expect(reservationBody({ ...form, slotId: 'gone' }, [], 'd', 'b1').slotName).toBe('gone');
  });

  it('a block needs a reason; a whole day sends null times and all spaces a null space', () => {
    const form = emptyBlock('2026-03-12');
    expect(canBlock(form)).toBe(false);
    expect(canBlock({ ...form, reason: 'Bakım' })).toBe(true);
    expect(blockBody({ ...form, reason: 'Bakım', allDay: true, startTime: '10:00' }, 'b1')).toMatchObject({ startTime: null, endTime: null, allSlots: true, slotId: null });
    expect(blockBody({ ...form, reason: 'X', allSlots: false, slotId: 's2', startTime: '10:00' }, 'b1')).toMatchObject({ startTime: '10:00', endTime: '', slotId: 's2' });
  });
});
