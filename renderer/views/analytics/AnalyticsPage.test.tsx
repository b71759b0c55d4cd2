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
let fail: boolean;
beforeAll(async () => {
  server = await startServer((req, res) => {
    if (req.url.startsWith('/api/vendor/analytics')) return fail ? sendJson(res, 500, { error: 'x' }) : sendJson(res, 200, answer);
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  fail = false;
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
    fireEvent.change(from, { target: { value: '2026-03-05' } });
    fireEvent.change(to, { target: { value: '2026-03-01' } });
    expect(queries()).toHaveLength(1);
    fireEvent.click(apply);
    await eventually(() => expect(queries()).toHaveLength(2));
    expect(queries()[1]).toEqual({ businessId: 'biz-1', period: 'custom', startDate: '2026-03-05', endDate: '2026-03-01' });

    fireEvent.click(screen.getByRole('button', { name: 'Bu Ay' }));
    await eventually(() => expect(queries()).toHaveLength(3));
    fireEvent.click(screen.getByRole('button', { name: 'Özel Aralık' }));
    expect(screen.getByTestId('analytics-custom-hint')).toBeTruthy();
    expect((screen.getAllByLabelText('Tarih')[0] as HTMLInputElement).value).toBe('2026-03-05');
    expect(queries()).toHaveLength(3);
  });

  it('a failed load drops the answer and offers a retry', async () => {
    fail = true;
    render(<AnalyticsPage />);
    await screen.findByText('Veriler yüklenemedi.');
    expect(screen.queryByRole('button', { name: /Dışa Aktar/ })).toBeNull();
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'Tekrar Dene' }));
    await screen.findByText('1.000 ₺');
    expect(screen.getByRole('button', { name: /Dışa Aktar/ })).toBeTruthy();
  });
});
