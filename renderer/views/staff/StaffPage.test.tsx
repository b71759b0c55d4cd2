import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { dayKey, shiftDay } from '@/lib/day';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { StaffPage } from './StaffPage';
import type { MemberAppointment, StaffMember } from './model';

const today = dayKey(new Date());
const tomorrow = dayKey(shiftDay(new Date(), 1));
let server: TestServer;
let staff: StaffMember[];
let switchStatus: number;

const appointments: MemberAppointment[] = [
  { _id: 'p1', date: dayKey(shiftDay(new Date(), -1)), time: '10:00', duration: 30, serviceName: 'Fön', status: 'completed' },
  { _id: 't1', date: today, time: '09:00', duration: 45, serviceName: 'Saç Kesimi', customerName: 'Ayşe', status: 'confirmed' },
  { _id: 't2', date: today, time: '11:00', duration: 30, serviceName: 'Fön', customerName: 'Burak', status: 'cancelled' },
  { _id: 'n1', date: tomorrow, time: '14:00', duration: 60, serviceName: 'Cilt Bakımı', status: 'pending' },
];

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/staff') return sendJson(res, 200, { staff });
    if (req.method === 'PATCH' && path.startsWith('/api/vendor/staff/')) return sendJson(res, switchStatus, switchStatus === 200 ? {} : { error: 'Hata' });
    if (req.method === 'GET' && path === '/api/vendor/staff/s1/appointments') return sendJson(res, 200, { appointments });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  staff = [
    { _id: 's1', displayName: 'elif Şahin', profession: 'Kuaför', role: 'manager', status: 'active', isActive: true, joinedAt: '2026-01-05T10:00:00.000Z' },
    { _id: 's2', displayName: 'Can', role: 'staff', status: 'active', isActive: false, branchId: 'b1' },
    { _id: 's3', displayName: 'Merve', role: 'staff', status: 'pending', isActive: false },
  ];
  switchStatus = 200;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessPermissions: null, managerRole: null });
});

const row = (id: string) => screen.getAllByTestId('staff-row').find((r) => r.dataset.staffId === id)!;

describe('staff page', () => {
  it('lists members with their chips and counts; only joined members can be switched and scheduled', async () => {
    render(<StaffPage />);
    await eventually(() => expect(screen.getAllByTestId('staff-row')).toHaveLength(3));
    expect(server.calls('/api/vendor/staff').at(-1)!.url).toBe('/api/vendor/staff?businessId=biz-1');
    expect(screen.getByTestId('staff-summary').textContent).toBe('2 aktif çalışan · 1 davet bekliyor');
    expect(screen.getByTestId('staff-count').textContent).toBe('3 çalışan');
    expect(row('s1').textContent).toContain('Kuaför');
    expect(row('s1').textContent).toContain('Yönetici');
    expect(row('s1').textContent).toContain('5 Oca 2026');
    expect(row('s2').textContent).toContain('—');
    expect(within(row('s1')).getByText('E')).toBeTruthy();
    expect(within(row('s3')).queryByRole('switch')).toBeNull();
    expect(within(row('s3')).queryByText('Program')).toBeNull();
  });

  it('switching sends the opposite and flips the row; a refusal leaves it', async () => {
    render(<StaffPage />);
    await eventually(() => expect(screen.getAllByTestId('staff-row')).toHaveLength(3));
    fireEvent.click(within(row('s2')).getByRole('switch'));
    await eventually(() => expect(within(row('s2')).getByRole('switch').getAttribute('aria-checked')).toBe('true'));
    const patch = server.calls('/api/vendor/staff/s2').at(-1)!;
    expect([patch.url, JSON.parse(patch.body)]).toEqual(['/api/vendor/staff/s2?businessId=biz-1', { isActive: true }]);
    switchStatus = 500;
    fireEvent.click(within(row('s1')).getByRole('switch'));
    await eventually(() => expect(server.calls('/api/vendor/staff/s1').filter((c) => c.method === 'PATCH')).toHaveLength(1));
    expect(within(row('s1')).getByRole('switch').getAttribute('aria-checked')).toBe('true');
  });

  it.each([
    ['a branch manager with daily work', ['daily'], 'full', { s1: 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık', s2: '' }, null],
    ['a view-only manager', [], 'readonly', { s1: 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık', s2: 'Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")' }, 'Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")'],
  ])('%s: the switches they may not use are shown disabled with the reason', async (_who, permissions, role, reasons, notice) => {
    useAppStore.setState({ businessPermissions: permissions, managerRole: role });
    render(<StaffPage />);
    await eventually(() => expect(screen.getAllByTestId('staff-row')).toHaveLength(3));
    for (const [id, reason] of Object.entries(reasons)) {
      const sw = within(row(id)).getByRole('switch');
      expect(sw.matches(':disabled'), id).toBe(reason !== '');
      expect(sw.closest('fieldset')?.title ?? '', id).toBe(reason);
    }
    expect(screen.queryByTestId('role-notice')?.textContent ?? null).toBe(notice);
    // The schedule stays readable.
    expect(within(row('s1')).getByText('Program').closest('button')!.matches(':disabled')).toBe(false);
  });

  it("the schedule shows today's timeline without cancelled ones, the day's list with them, and moves day by day", async () => {
    render(<StaffPage />);
    await eventually(() => expect(screen.getAllByTestId('staff-row')).toHaveLength(3));
    fireEvent.click(within(row('s1')).getByText('Program'));
    const dialog = await screen.findByTestId('schedule-dialog');
    await eventually(() => expect(within(dialog).getAllByTestId('timeline-block')).toHaveLength(1));
    expect(server.calls('/api/vendor/staff/s1/appointments').at(-1)!.url).toBe('/api/vendor/staff/s1/appointments?businessId=biz-1&period=all&limit=200');
    expect(within(dialog).getByTestId('schedule-upcoming').textContent).toBe('Program · 2 yaklaşan randevu');
    expect(within(dialog).getByTestId('timeline-block').textContent).toBe('09:00 — 09:45 · Saç KesimiAyşe45 dk');
    expect(within(dialog).getAllByTestId('day-appointment').map((l) => l.textContent)).toEqual([
      '09:00 — 09:45 (45 dk)Saç KesimiAyşeOnaylandı',
      '11:00 — 11:30 (30 dk)FönBurakİptal',
    ]);
    expect(within(dialog).getByText('Bugün')).toBeTruthy();
    fireEvent.click(within(dialog).getByLabelText('Sonraki gün'));
    expect(within(dialog).queryByText('Bugün')).toBeNull();
    expect(within(dialog).getAllByTestId('timeline-block')[0].textContent).toContain('14:00 — 15:00 · Cilt Bakımı');
    fireEvent.click(dialog.querySelector(`[data-day="${dayKey(shiftDay(new Date(), 5))}"]`)!);
    expect(within(dialog).getByText('Bu gün randevu yok.')).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByTestId('schedule-dialog')).toBeNull();
  });

  it('without a business nothing is asked and the empty text shows', async () => {
    useAppStore.setState({ businessId: null });
    const before = server.calls().length;
    render(<StaffPage />);
    await eventually(() => expect(screen.getByText('Henüz çalışan bulunmuyor.')).toBeTruthy());
    expect(server.calls().length).toBe(before);
  });
});
