import { describe, expect, it } from 'vitest';
import { canManage, endOf, initialOf, markedDays, roleChip, statusChip, stripDays, timeline, upcomingCount, type MemberAppointment } from './model';

const apt = (date: string, time: string, duration: number, status = 'confirmed'): MemberAppointment => ({ _id: `${date}${time}`, date, time, duration, serviceName: 'Fön', status });

describe('staff model', () => {
  it('chips, initials and who can be managed', () => {
    const roles: [string, string | null][] = [
      ['owner', 'roleOwner'],
      ['admin', 'roleAdmin'],
      ['manager', 'roleAdmin'],
      ['staff', 'roleStaff'],
      ['intern', null],
    ];
    for (const [role, key] of roles) expect(roleChip(role).key).toBe(key);
    expect(['active', 'pending', 'rejected', 'removed', 'gone'].map((s) => statusChip(s).key)).toEqual(['statusActive', 'statusPending', 'statusRejected', 'statusRemoved', null]);
    expect([initialOf('ilker'), initialOf('  '), initialOf('Şule')]).toEqual(['İ', '?', 'Ş']);
    expect([canManage({ _id: '1', displayName: 'A', role: 'staff', status: 'pending' }), canManage({ _id: '1', displayName: 'A', role: 'staff', status: 'active' })]).toEqual([false, true]);
  });

  it('upcoming counts and day dots leave out cancelled appointments, and the count leaves out the past', () => {
    const list = [apt('2026-03-09', '10:00', 30), apt('2026-03-10', '10:00', 30), apt('2026-03-10', '12:00', 30, 'cancelled'), apt('2026-03-12', '10:00', 30, 'cancelled'), apt('2026-03-13', '09:00', 30, 'pending')];
    expect(upcomingCount(list, '2026-03-10')).toBe(2);
    expect([...markedDays(list)].sort()).toEqual(['2026-03-09', '2026-03-10', '2026-03-13']);
    const strip = stripDays(new Date(2026, 2, 10));
    expect([strip.length, strip[0].getDate(), strip[13].getDate()]).toEqual([14, 7, 20]);
  });

  it('the timeline: window, hour lines, block places and heights', () => {
    const one = timeline([apt('d', '08:30', 60)])!;
    expect([one.start, one.end, one.blocks[0].top, one.blocks[0].height]).toEqual([8 * 60, 19 * 60, 45, 90]);
    expect(one.hours.map((h) => h.label)).toEqual(['08:00', '09:00', '10:00', '11:00', '12:00', '13:00', '14:00', '15:00', '16:00', '17:00', '18:00', '19:00']);
    const late = timeline([apt('d', '10:00', 10), apt('d', '19:30', 60), apt('d', '07:00', 30, 'cancelled')])!;
    expect([late.start, late.end, late.blocks.length, late.blocks[0].height]).toEqual([9 * 60, 20 * 60 + 30, 2, 40]);
    expect(timeline([apt('d', '10:00', 30, 'cancelled')])).toBeNull();
    expect([endOf({ time: '23:30', duration: 60 }), endOf({ time: '09:15', duration: undefined })]).toEqual(['24:30', '09:15']);
  });
});
