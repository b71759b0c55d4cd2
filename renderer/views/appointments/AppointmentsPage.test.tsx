import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { AppointmentsPage } from './AppointmentsPage';
import { dayKey, shiftDay } from '@/lib/day';
import type { Appointment, BlockedTime } from './model';

const today = dayKey(new Date());
const tomorrow = dayKey(shiftDay(new Date(), 1));

let server: TestServer;
let day: Appointment[];
let blocked: BlockedTime[];
let createAnswer: [number, unknown];
let slowDay: string | null;
let dayHeld: Promise<void>;

const fixture = (): Appointment[] => [
  { _id: 'a1', time: '09:30', serviceName: 'Saç Kesimi', status: 'pending', duration: 45, servicePrice: 350, customerName: 'Ayşe', date: today },
  {
    _id: 'a2',
    time: '11:00',
    serviceName: 'Manikür',
    status: 'confirmed',
    date: today,
    paymentStatus: 'deposit_paid',
    remainingAmount: 150,
    items: [{ serviceName: 'Manikür', variantName: 'Jel', modifierSelections: [{ optionName: 'French' }, { optionName: 'Süsleme' }], modifierTotal: 30 }],
  },
  { _id: 'a3', time: '12:00', serviceName: 'Fön', status: 'completed', paymentStatus: 'fully_paid', date: today },
  { _id: 'a4', time: '16:00', serviceName: 'Fön', status: 'cancelled', date: today },
];

beforeAll(async () => {
  server = await startServer(async (req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/appointments') {
      const answer = { appointments: day };
      await dayHeld;
      return sendJson(res, 200, answer);
    }
    if (req.method === 'PATCH' && path === '/api/vendor/appointments') {
      const body = JSON.parse(req.body);
      if (body.status === 'completed') return sendJson(res, 409, { error: 'Randevu henüz başlamadı' });
      day = day.map((a) => (a._id === body.appointmentId ? { ...a, status: body.status } : a));
      return sendJson(res, 200, {});
    }
    if (req.method === 'POST' && path === '/api/vendor/appointments') return sendJson(res, ...createAnswer);
    if (req.method === 'GET' && path === '/api/vendor/appointments/blocked') {
      const date = new URLSearchParams(req.url.split('?')[1]).get('date');
      if (date === slowDay) await new Promise((r) => setTimeout(r, 300));
      return sendJson(res, 200, { blockedTimes: blocked.filter((b) => b.date === date) });
    }
    if (req.method === 'POST' && path === '/api/vendor/appointments/blocked') {
      const body = JSON.parse(req.body);
      blocked = [...blocked, { id: `b${blocked.length + 1}`, ...body }];
      return sendJson(res, 201, {});
    }
    if (req.method === 'DELETE' && path === '/api/vendor/appointments/blocked') return sendJson(res, 200, { ok: true });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  day = fixture();
  blocked = [];
  createAnswer = [201, {}];
  slowDay = null;
  dayHeld = Promise.resolve();
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessObjectId: 'biz-1' });
});

const rows = () => screen.queryAllByTestId('appointment-row');
const row = (id: string) => rows().find((r) => r.dataset.appointmentId === id)!;
const bodies = (method: string, path: string) => server.calls(path).filter((c) => c.method === method).map((c) => JSON.parse(c.body));
const live = (name: string, detail: unknown) => act(() => void window.dispatchEvent(new CustomEvent(`socket:${name}`, { detail })));

describe('appointments page', () => {
  it("shows today's book: items, payment, statuses; the filter counts only what it shows", async () => {
    const before = server.calls('/api/vendor/appointments/blocked').length;
    render(<AppointmentsPage />);
    await eventually(() => expect(rows()).toHaveLength(4));
    expect(server.calls('/api/vendor/appointments').at(-1)!.url).toBe(`/api/vendor/appointments?date=${today}&businessId=biz-1`);
    expect(server.calls('/api/vendor/appointments/blocked')).toHaveLength(before + 1);
    expect(screen.getByText('Bugün')).toBeTruthy();
    expect(screen.queryByTestId('today-button')).toBeNull();
    expect(row('a2').textContent).toContain('Manikür – Jel + French, Süsleme (+30 ₺)');
    expect(row('a2').textContent).toContain('Kapora Alındı · Kalan: 150 ₺');
    expect(row('a1').textContent).toContain('45 dk');
    expect(row('a3').textContent).toContain('Tamamen Ödendi');
    expect(within(row('a3')).getAllByRole('cell').slice(2, 4).map((c) => c.textContent)).toEqual(['-', '-']);
    expect(within(row('a1')).getAllByRole('button').map((b) => b.dataset.action)).toEqual(['confirmed', 'cancelled']);
    expect(within(row('a3')).queryAllByRole('button')).toHaveLength(0);
    fireEvent.click(document.querySelector('[data-filter="completed"]')!);
    expect(rows().map((r) => r.dataset.appointmentId)).toEqual(['a3']);
    expect(screen.getByTestId('appointment-count').textContent).toBe('1 randevu');
  });

  it("opens on the day a booking's notification named, once", async () => {
    useAppStore.setState({ pendingAppointmentDay: '2030-01-02' });
    render(<AppointmentsPage />);
    await eventually(() => expect(server.calls('/api/vendor/appointments').at(-1)!.url).toBe('/api/vendor/appointments?date=2030-01-02&businessId=biz-1'));
    expect(screen.getByTestId('today-button')).toBeTruthy();
    expect(useAppStore.getState().pendingAppointmentDay).toBeNull();
  });

  it('a status change is sent and the day reloaded; a refused one stays and says why', async () => {
    render(<AppointmentsPage />);
    await eventually(() => expect(rows()).toHaveLength(4));
    fireEvent.click(within(row('a1')).getByTitle('Onayla'));
    await eventually(() => expect(row('a1').dataset.status).toBe('confirmed'));
    expect(bodies('PATCH', '/api/vendor/appointments').at(-1)).toEqual({ appointmentId: 'a1', status: 'confirmed', businessId: 'biz-1' });
    fireEvent.click(within(row('a1')).getByTitle('Tamamla'));
    await eventually(() => expect(screen.getByRole('alert').textContent).toBe('Randevu henüz başlamadı'), 10_000);
    expect(row('a1').dataset.status).toBe('confirmed');
  });

  it("a refused booking shows the server's words and keeps what was typed; a saved one closes, reloads and tells the server's warnings", async () => {
    useAppStore.setState({ selectedBranchId: 'br-2' });
    render(<AppointmentsPage />);
    await eventually(() => expect(rows()).toHaveLength(4));
    fireEvent.click(screen.getByLabelText('Sonraki gün'));
    await eventually(() => expect(screen.getByTestId('today-button')).toBeTruthy());
    fireEvent.click(screen.getByText('Yeni Randevu'));
    const dialog = screen.getByTestId('appointment-dialog');
    const field = (name: string) => dialog.querySelector(`[name="${name}"]`) as HTMLInputElement;
    expect(field('date').value).toBe(tomorrow);
    const submit = within(dialog).getByText('Randevu Oluştur') as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    fireEvent.change(field('customerName'), { target: { value: ' Selin ' } });
    fireEvent.change(field('serviceName'), { target: { value: 'Fön' } });
    fireEvent.change(field('time'), { target: { value: '15:30' } });
    createAnswer = [409, { error: 'Bu saat randevuya kapatılmış' }];
    fireEvent.click(submit);
    await eventually(() => expect(within(dialog).getByRole('alert').textContent).toBe('Bu saat randevuya kapatılmış'));
    expect(field('customerName').value).toBe(' Selin ');
    expect(bodies('POST', '/api/vendor/appointments').at(-1)).toEqual({
      businessId: 'biz-1',
      branchId: 'br-2',
      date: tomorrow,
      time: '15:30',
      customerName: 'Selin',
      phone: '',
      serviceName: 'Fön',
      status: 'confirmed',
    });
    // The operator's booking is recorded in a block too; the server says so and the page passes it on.
    createAnswer = [201, { appointment: { _id: 'a9' }, warnings: ['Bu saat randevuya kapatılmış'] }];
    const loads = server.calls('/api/vendor/appointments').filter((c) => c.method === 'GET').length;
    fireEvent.click(within(dialog).getByText('Randevu Oluştur'));
    await eventually(() => expect(screen.queryByTestId('appointment-dialog')).toBeNull());
    await eventually(() => expect(server.calls('/api/vendor/appointments').filter((c) => c.method === 'GET').length).toBe(loads + 1));
    const notice = screen.getByTestId('appointment-warnings');
    expect(notice.textContent).toBe('Randevu kaydedildi; dikkat:Bu saat randevuya kapatılmış');
    fireEvent.click(within(notice).getByRole('button', { name: 'Kapat' }));
    expect(screen.queryByTestId('appointment-warnings')).toBeNull();
    useAppStore.setState({ selectedBranchId: null });
    fireEvent.click(screen.getByTestId('today-button'));
    await eventually(() => expect(screen.queryByTestId('today-button')).toBeNull());
    expect(screen.getByText('Bugün')).toBeTruthy();
  });

  it('blocking the whole day sends no times; the card lists blocked times and unblocking removes one without a reload', async () => {
    blocked = [{ id: 'b0', date: today, allDay: false, startTime: '13:00', endTime: '14:00' }];
    render(<AppointmentsPage />);
    await eventually(() => expect(screen.getByTestId('blocked-card').textContent).toContain('Engellenen Zamanlar (1)'));
    fireEvent.click(screen.getByText('Saati Engelle'));
    const dialog = screen.getByTestId('block-dialog');
    fireEvent.change(dialog.querySelector('[name="startTime"]')!, { target: { value: '' } });
    expect((within(dialog).getByText('Zamanı Engelle') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(dialog.querySelector('[name="allDay"]')!);
    expect(dialog.querySelector('[name="startTime"]')).toBeNull();
    fireEvent.click(within(dialog).getByText('Zamanı Engelle'));
    await eventually(() => expect(screen.getByTestId('blocked-card').textContent).toContain('(2)'));
    expect(bodies('POST', '/api/vendor/appointments/blocked').at(-1)).toEqual({ businessId: 'biz-1', date: today, allDay: true, startTime: null, endTime: null });
    fireEvent.click(screen.getByText('▼'));
    expect(screen.getAllByTestId('blocked-row').map((r) => r.textContent)).toEqual([`${today} 13:00 – 14:00`, `${today} — Tüm Gün`]);
    const loads = server.calls('/api/vendor/appointments/blocked').filter((c) => c.method === 'GET').length;
    fireEvent.click(within(screen.getAllByTestId('blocked-row')[0]).getByRole('button'));
    await eventually(() => expect(screen.getAllByTestId('blocked-row')).toHaveLength(1));
    expect(server.calls('/api/vendor/appointments/blocked').at(-1)!.url).toBe('/api/vendor/appointments/blocked?id=b0&businessId=biz-1');
    expect(server.calls('/api/vendor/appointments/blocked').filter((c) => c.method === 'GET').length).toBe(loads);
  });

  it("a slow answer for a day already left does not show that day's blocked times", async () => {
    blocked = [{ id: 'b0', date: today, allDay: true, startTime: null, endTime: null }];
    slowDay = today;
    render(<AppointmentsPage />);
    fireEvent.click(screen.getByLabelText('Sonraki gün'));
    await eventually(() => expect(server.calls('/api/vendor/appointments/blocked').at(-1)!.url).toContain(`date=${tomorrow}`));
    await new Promise((r) => setTimeout(r, 500));
    expect(screen.queryByTestId('blocked-card')).toBeNull();
  });

  it("a customer's booking and cancellation arrive live, also during a reload; another business's events are ignored", async () => {
    render(<AppointmentsPage />);
    await eventually(() => expect(rows()).toHaveLength(4));
    live('new-appointment', { businessId: 'biz-1', appointment: { _id: 'a5', time: '10:00', serviceName: 'Cilt Bakımı', status: 'pending', date: today } });
    expect(rows().map((r) => r.dataset.appointmentId)).toEqual(['a1', 'a5', 'a2', 'a3', 'a4']);
    live('new-appointment', { businessId: 'other', appointment: { _id: 'a6', time: '10:00', serviceName: 'X', status: 'pending', date: today } });
    live('appointment-update', { businessId: 'biz-1', appointment: { ...fixture()[0], status: 'cancelled' } });
    expect(rows()).toHaveLength(5);
    expect(row('a1').dataset.status).toBe('cancelled');

    // A booking arriving while a reload is on its way, read before it was written, stays on the list.
    let release = () => undefined as void;
    dayHeld = new Promise((r) => (release = r));
    const loads = server.calls('/api/vendor/appointments').length;
    fireEvent.click(screen.getByText('Yenile'));
    await eventually(() => expect(server.calls('/api/vendor/appointments').length).toBe(loads + 1));
    live('new-appointment', { businessId: 'biz-1', appointment: { _id: 'a7', time: '17:00', serviceName: 'Fön', status: 'pending', date: today } });
    release();
    await eventually(() => expect(rows().map((r) => r.dataset.appointmentId)).toEqual(['a1', 'a2', 'a3', 'a4', 'a7']));
  });

  it('without a business nothing is asked and the empty text shows', async () => {
    useAppStore.setState({ businessId: null });
    const before = server.calls().length;
    render(<AppointmentsPage />);
    await eventually(() => expect(screen.getByText('Randevu bulunamadı.')).toBeTruthy());
    expect(server.calls().length).toBe(before);
  });
});
