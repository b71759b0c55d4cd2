import { describe, expect, it } from 'vitest';
import {
  actionsFor,
  amountText,
  blockBody,
  blockedText,
  canBlock,
  canCreate,
  createBody,
  emptyAppointmentForm,
  emptyBlockForm,
  filterByStatus,
  itemLine,
  mergeLive,
  paymentChip,
  unwrapAppointments,
  type Appointment,
} from './model';

const a = (id: string, time: string, status = 'pending', date = '2026-03-10'): Appointment => ({ _id: id, time, status, serviceName: 'Fön', date });

describe('appointments model', () => {
  it('reads the list from the wrapped or bare answer, and nothing from anything else', () => {
    const cases: [unknown, number][] = [
      [{ appointments: [a('1', '09:00')] }, 1],
      [[a('1', '09:00'), a('2', '10:00')], 2],
      [{ items: [a('1', '09:00')] }, 0],
      [null, 0],
      ['x', 0],
      [[null, { time: '09:00' }, a('3', '11:00')], 1],
    ];
    for (const [data, n] of cases) expect(unwrapAppointments(data)).toHaveLength(n);
  });

  it('filters the loaded day by status, and offers the allowed moves per status', () => {
    const day = ['pending', 'confirmed', 'completed', 'cancelled', 'completed'].map((s, i) => a(String(i), `0${i}:00`, s));
    expect(filterByStatus(day, 'completed').map((x) => x._id)).toEqual(['2', '4']);
    expect(filterByStatus(day, 'all')).toHaveLength(5);
    const moves: [string, string[]][] = [
      ['pending', ['confirmed', 'cancelled']],
      ['confirmed', ['completed', 'cancelled']],
      ['completed', []],
      ['cancelled', []],
      ['no_show', []],
    ];
    for (const [status, to] of moves) expect(actionsFor(status).map((m) => m.to)).toEqual(to);
  });

  it('item lines, payment chips and amounts', () => {
    const lines: [Parameters<typeof itemLine>[0], ReturnType<typeof itemLine>][] = [
      [
        { serviceName: 'Saç', variantName: 'Uzun', modifierSelections: [{ optionName: 'Keratin' }, { optionName: '' }, { optionName: 'Fön' }], modifierTotal: 30 },
        { name: 'Saç – Uzun', options: 'Keratin, Fön', extra: 30 },
      ],
      [{ serviceName: 'Saç', modifierTotal: 0 }, { name: 'Saç', options: '', extra: null }],
      [{ modifierSelections: [{ optionName: 'Ek' }] }, { name: '', options: 'Ek', extra: null }],
      [{ variantName: 'Uzun', modifierSelections: [] }, null],
    ];
    for (const [item, want] of lines) expect(itemLine(item)).toEqual(want);
    const chips: [Partial<Appointment>, ReturnType<typeof paymentChip>][] = [
      [{ paymentStatus: 'deposit_pending' }, { key: 'depositPending' }],
      [{ paymentStatus: 'deposit_paid', remainingAmount: 150 }, { key: 'depositPaid', remaining: 150 }],
      [{ paymentStatus: 'deposit_paid', remainingAmount: 0 }, { key: 'depositPaid', remaining: null }],
      [{ paymentStatus: 'fully_paid' }, { key: 'fullyPaid' }],
      [{ paymentStatus: 'paid' }, null],
      [{}, null],
    ];
    for (const [x, want] of chips) expect(paymentChip(x)).toEqual(want);
    expect([amountText(45, 'dk'), amountText(0, 'dk'), amountText(undefined, '₺')]).toEqual(['45 dk', '-', '-']);
    expect(blockedText({ id: 'b', date: '2026-03-10', allDay: true, startTime: null, endTime: null })).toBe('2026-03-10 — Tüm Gün');
    expect(blockedText({ id: 'b', date: '2026-03-10', allDay: false, startTime: '13:00', endTime: '14:00' })).toBe('2026-03-10 13:00 – 14:00');
  });

  it('merges live bookings into the day shown: in time order, replaced in place, dropped when of another day', () => {
    const day = [a('1', '09:00'), a('2', '11:00')];
    expect(mergeLive(day, a('3', '10:00'), '2026-03-10').map((x) => x._id)).toEqual(['1', '3', '2']);
    expect(mergeLive(day, a('3', '12:00'), '2026-03-10').map((x) => x._id)).toEqual(['1', '2', '3']);
    expect(mergeLive(day, a('1', '09:00', 'confirmed'), '2026-03-10')[0].status).toBe('confirmed');
    expect(mergeLive(day, a('4', '10:00', 'pending', '2026-03-11'), '2026-03-10')).toBe(day);
    expect(mergeLive(day, a('2', '11:00', 'pending', '2026-03-12'), '2026-03-10').map((x) => x._id)).toEqual(['1']);
  });

  it('forms: what enables submitting and what is sent', () => {
    const f = { ...emptyAppointmentForm('2026-03-10'), customerName: '  Ali ', serviceName: ' Fön ', phone: ' 0532 ', note: '  ' };
    expect(canCreate(f)).toBe(true);
    expect(canCreate({ ...f, customerName: '   ' })).toBe(false);
    expect(canCreate({ ...f, serviceName: '' })).toBe(false);
    expect(createBody('b1', f)).toEqual({ businessId: 'b1', date: '2026-03-10', time: '09:00', customerName: 'Ali', phone: '0532', serviceName: 'Fön', status: 'confirmed' });
    expect(createBody('b1', { ...f, note: ' Not ' }).note).toBe('Not');
    const b = { ...emptyBlockForm('2026-03-10'), startTime: '', endTime: '' };
    expect(canBlock(b)).toBe(false);
    expect(canBlock({ ...b, allDay: true })).toBe(true);
    expect(blockBody('b1', { ...emptyBlockForm('2026-03-10'), allDay: true })).toEqual({ businessId: 'b1', date: '2026-03-10', allDay: true, startTime: null, endTime: null });
  });
});
