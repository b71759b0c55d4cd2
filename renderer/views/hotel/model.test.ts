import { describe, expect, it } from 'vitest';
import { boardRooms, bookableRooms, defaultStayForm, figures, folioLine, searchStays, type Stay } from './model';

const stay = (over: Partial<Stay>): Stay => ({ _id: 's', roomId: 'r1', guestName: 'G', checkInDate: '', checkOutDate: '', status: 'active', ...over });

describe('hotel rules', () => {
  it.each([
    ['nested config', { business: { businessTypeConfig: { rooms: [{ id: 7, name: 'Oda 7' }] } } }, [{ id: '7', name: 'Oda 7' }]],
    ['top-level config', { businessTypeConfig: { rooms: [{ _id: 'x' }] } }, [{ id: 'x', name: 'Oda' }]],
    ['name as id', { businessTypeConfig: { rooms: [{ name: 'Suit' }] } }, [{ id: 'Suit', name: 'Suit' }]],
    ['id as name', { businessTypeConfig: { rooms: [{ id: 'r9' }] } }, [{ id: 'r9', name: 'r9' }]],
    ['none', { business: {} }, []],
  ])('board rooms: %s', (_name, answer, expected) => {
    expect(boardRooms(answer).map(({ id, name }) => ({ id, name }))).toEqual(expected);
  });

  it('figures: cancelled arrivals and departures of guests no longer in house do not count', () => {
    const now = new Date(2026, 2, 10, 12, 0);
    const today = new Date(2026, 2, 10, 9, 0).toISOString();
    const tomorrow = new Date(2026, 2, 11, 9, 0).toISOString();
    const stays = [
      stay({ checkInDate: today, status: 'reserved' }),
      stay({ checkInDate: today, status: 'cancelled' }),
      stay({ checkInDate: tomorrow, checkOutDate: today, status: 'active' }),
      stay({ checkOutDate: today, status: 'checked_out' }),
      stay({ checkOutDate: tomorrow, status: 'active' }),
    ];
    expect(figures(stays, now)).toEqual({ occupied: 2, arriving: 1, departing: 1 });
  });

  it.each([
    ['', 3],
    ['  ', 3],
    ['oda 1', 1], // the room's board name
    ['r2', 1], // a room without a board name is found by its id
    ['İLKER', 1], // dotted capital İ matches the lower-case i
    ['0532', 1],
    ['yok', 0],
  ])('search %j finds %i stays', (query, count) => {
    const stays = [
      stay({ _id: 'a', roomId: 'r1', guestName: 'ilker Bey', guestPhone: '05321' }),
      stay({ _id: 'b', roomId: 'r2', guestName: 'Ayşe' }),
      stay({ _id: 'c', roomId: 'r3', guestName: 'Can' }),
    ];
    expect(searchStays(stays, query, [{ id: 'r1', name: 'Oda 1' }, { id: 'r3', name: 'Suit' }])).toHaveLength(count);
  });

  it.each([
    [{ _id: 'abcdef123456', orderNumber: '1042', totalAmount: 12.5 }, { label: '#1042', amount: 12.5 }],
    [{ _id: 'abcdef123456', total: 9 }, { label: '#123456', amount: 9 }],
    [{ _id: 'zz' }, { label: '#zz', amount: 0 }],
  ])('folio line %j', (order, expected) => {
    expect(folioLine(order)).toEqual(expected);
  });

  it('a new stay starts today and ends 24 hours later, as UTC calendar dates', () => {
    expect(defaultStayForm(new Date('2026-03-10T22:30:00Z'))).toMatchObject({ checkInDate: '2026-03-10', checkOutDate: '2026-03-11', roomId: '', guestName: '' });
  });

  it('a new stay is offered only rooms that are free and open', () => {
    const rooms = [
      { id: 'a', name: 'A' },
      { id: 'b', name: 'B', status: 'available' },
      { id: 'c', name: 'C', status: 'maintenance' },
      { id: 'd', name: 'D', status: 'inactive' },
      { id: 'e', name: 'E', status: 'available' },
    ];
    expect(bookableRooms(rooms, new Set(['e'])).map((r) => r.id)).toEqual(['a', 'b']);
  });
});
