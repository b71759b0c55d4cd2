import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { AnalyticsPage } from './AnalyticsPage';

const answer = {
  summary: {
    totalRevenue: 1000, netAfterCommission: 900, commissionAmount: 100, commissionRate: 10, totalOrders: 4, totalAppointments: 2,
    totalServiceOrders: 1, appointmentRevenue: 50, serviceRevenue: 25, avgOrderValue: 231.25, cancelledCount: 1, cancelledRevenueLost: 80,
  },
  customerStats: { totalInPeriod: 5, newThisPeriod: 2, returning: 3 },
  revenueTimeSeries: [{ date: '2026-03-01', total: 400 }, { date: '2026-03-02', total: 0 }],
  hourlyDistribution: [{ hour: 11, count: 2 }, { hour: 12, count: 5 }, { hour: 19, count: 5 }],
  weekdayDistribution: [{ dayName: 'Pazartesi', count: 1 }, { dayName: 'Salı', count: 4 }],
  topProducts: [{ productId: 'p1', name: 'Lahmacun', sold: 9, revenue: 810 }],
  slowProducts: [],
  revenueSources: { orders: 0, appointments: 0, serviceOrders: 0 },
  paymentMethods: { card: { count: 3, amount: 700 } },
  topModifiers: [],
  modifierRevenueTotal: 0,
  topCustomers: [],
  staffPerformance: [],
  payouts: [{ periodStart: '2026-03-02', periodEnd: '2026-03-08', totalAmount: 500, commissionAmount: 50, netAmount: 450, status: 'weird' }],
};

let server: TestServer;
/** An answer of this status and body instead of the figures. */
let fail: [number, unknown] | null;
beforeAll(async () => {
  server = await startServer((req, res) => {
    if (req.url.startsWith('/api/vendor/analytics')) return fail ? sendJson(res, ...fail) : sendJson(res, 200, answer);
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  fail = null;
  server.requests.length = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1' });
});

const queries = () => server.calls('/api/vendor/analytics').map((r) => Object.fromEntries(new URL(r.url, 'http://x').searchParams));

describe('analytics page', () => {
  it('loads this month, draws the figures, and a custom range is asked for only once applied; monthly again forgets it', async () => {
    render(<AnalyticsPage />);
    await screen.findByText('1.000 ₺');
    expect(queries()).toEqual([{ businessId: 'biz-1', period: 'monthly' }]);
    expect(screen.getByTestId('peak-hour').textContent).toBe('12:00');
    expect(screen.getByTestId('busiest-day').textContent).toBe('En yoğun gün: Salı');
    // Sources all zero with payment methods present: only "no data".
    expect(screen.getByTestId('analytics-sources').textContent).toBe('Gelir KaynaklarıBu dönemde veri bulunamadı');
    expect(screen.getByText('weird')).toBeTruthy();
    expect(screen.getByText('Tüm ürünler satışta — harika!')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Özel Aralık' }));
    expect(screen.getByTestId('analytics-custom-hint').textContent).toBe('Özel Aralık');
    const apply = screen.getByRole('button', { name: 'Uygula' }) as HTMLButtonElement;
    expect(apply.disabled).toBe(true);
    const [from, to] = screen.getAllByLabelText('Tarih');
    // Ranges the server could never answer are explained at once and not asked for.
    const cases: [string, string, string][] = [
      ['2026-03-05', '2026-03-01', 'Başlangıç tarihi bitiş tarihinden sonra olamaz.'],
      ['1026-03-01', '2026-03-01', 'Özel aralık en fazla 3 yıl olabilir.'],
    ];
    for (const [a, b, message] of cases) {
      fireEvent.change(from, { target: { value: a } });
      fireEvent.change(to, { target: { value: b } });
      fireEvent.click(apply);
      expect(screen.getByTestId('analytics-range-error').textContent).toBe(message);
    }
    expect(queries()).toHaveLength(1);
    fireEvent.change(from, { target: { value: '2026-03-01' } });
    fireEvent.change(to, { target: { value: '2026-03-05' } });
    fireEvent.click(apply);
    await eventually(() => expect(queries()).toHaveLength(2));
    expect(screen.queryByTestId('analytics-range-error')).toBeNull();
    expect(queries()[1]).toEqual({ businessId: 'biz-1', period: 'custom', startDate: '2026-03-01', endDate: '2026-03-05' });

    fireEvent.click(screen.getByRole('button', { name: 'Bu Ay' }));
    await eventually(() => expect(queries()).toHaveLength(3));
    fireEvent.click(screen.getByRole('button', { name: 'Özel Aralık' }));
    expect(screen.getByTestId('analytics-custom-hint')).toBeTruthy();
    expect((screen.getAllByLabelText('Tarih')[0] as HTMLInputElement).value).toBe('2026-03-01');
    expect(queries()).toHaveLength(3);
  });

  it('a failed load drops the answer and offers a retry', async () => {
    fail = [500, { error: 'x' }];
    render(<AnalyticsPage />);
    await screen.findByText('Veriler yüklenemedi.');
    expect(screen.queryByRole('button', { name: /Dışa Aktar/ })).toBeNull();
    fail = null;
    fireEvent.click(screen.getByRole('button', { name: 'Tekrar Dene' }));
    await screen.findByText('1.000 ₺');
    expect(screen.getByRole('button', { name: /Dışa Aktar/ })).toBeTruthy();
  });

  it('a question the server refuses shows its reason and no retry, which could never work', async () => {
    fail = [400, { error: 'Özel aralık en fazla 3 yıl olabilir' }];
    render(<AnalyticsPage />);
    expect((await screen.findByRole('alert')).textContent).toBe('Özel aralık en fazla 3 yıl olabilir');
    expect(screen.queryByRole('button', { name: 'Tekrar Dene' })).toBeNull();
  });
});
