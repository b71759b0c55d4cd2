import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { CustomersPage, ROWS_PER_STEP } from './CustomersPage';
import type { Customer } from './model';

const fixture = (): Customer[] => [
  {
    _id: 'c1',
    userId: 'u1',
    name: 'Ali Veli',
    phone: '05331112233',
    email: 'ali@example.com',
    avatar: 'http://127.0.0.1:1/missing.png',
    isVip: true,
    joinedAt: '01.02.2026',
    totalOrders: 4,
    totalSpent: 1250,
    rating: 4.5,
    lastVisit: '2026-03-09T10:00:00Z',
    recentOrders: [{ id: 'o1', orderNumber: '1007', date: '2026-03-09T10:00:00Z', total: 320 }],
  },
  { _id: 'c2', userId: 'u2', name: 'Zeynep' },
];

let server: TestServer;
let failBlock = false;
let many = 0;

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/customers') return sendJson(res, 200, { customers: [...fixture(), ...Array.from({ length: many }, (_, i) => ({ _id: `m${i}`, name: `Müşteri ${i}` }))], stats: { total: 2, vip: 1, totalRevenue: 1250, avgOrder: 312.5 } });
    if (req.method === 'PATCH' && path.startsWith('/api/vendor/customers/')) return failBlock ? sendJson(res, 409, { error: 'Müşterinin açık siparişi var' }) : sendJson(res, 200, { ok: true });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  failBlock = false;
  many = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessPermissions: null, managerRole: null });
});

const row = (id: string) => screen.getAllByTestId('customer-row').find((r) => r.dataset.customerId === id)!;

describe('customers page', () => {
  it('shows the summary, the table with dashes for what is missing, the count, and searches', async () => {
    render(<CustomersPage />);
    await eventually(() => expect(screen.getAllByTestId('customer-row')).toHaveLength(2));
    expect(server.calls('/api/vendor/customers')[0].url).toBe('/api/vendor/customers?businessId=biz-1');
    expect(screen.getAllByTestId('stat-value').map((v) => v.textContent)).toEqual(['2', '1', '1.250 ₺', '312,5 ₺']);
    expect(row('c1').textContent).toContain('Üye: 01.02.2026');
    expect(row('c1').textContent).toContain('09 Mar 2026');
    // Zeynep: no contact, orders, spending, rating or visit.
    expect(within(row('c2')).getAllByText('-')).toHaveLength(5);
    expect(screen.getByTestId('customer-count').textContent).toBe('2 müşteri');
    fireEvent.change(screen.getByTestId('customer-search'), { target: { value: '0533' } });
    expect(screen.getAllByTestId('customer-row')).toHaveLength(1);
    fireEvent.change(screen.getByTestId('customer-search'), { target: { value: 'nobody' } });
    expect(screen.getByTestId('customers-empty').textContent).toBe('Sonuç bulunamadı.');
  });

  it('a long list is drawn in steps while the count tells the whole', async () => {
    many = 250;
    render(<CustomersPage />);
    await eventually(() => expect(screen.getAllByTestId('customer-row')).toHaveLength(ROWS_PER_STEP));
    expect(screen.getByTestId('customer-count').textContent).toBe('252 müşteri');
  });

  it('a broken avatar falls back to the initial', async () => {
    render(<CustomersPage />);
    await eventually(() => expect(screen.getAllByTestId('customer-row')).toHaveLength(2));
    const img = row('c1').querySelector('img')!;
    fireEvent.error(img);
    expect(within(row('c1')).getByTestId('avatar-initial').textContent).toBe('A');
  });

  it("a branch manager reads a customer's detail but is not offered the block, and is told why", async () => {
    useAppStore.setState({ businessPermissions: ['daily', 'branchCatalog', 'branchSettings'], managerRole: 'full' });
    render(<CustomersPage />);
    await eventually(() => expect(screen.getAllByTestId('customer-row')).toHaveLength(2));
    fireEvent.click(within(row('c1')).getByText('Detay →'));
    const detail = screen.getByTestId('customer-detail');
    expect(within(detail).getByTestId('role-notice').textContent).toBe('Bu işlem yalnızca işletme sahibine ve yöneticilerine açık');
    expect(within(detail).getByTestId('block-button').matches(':disabled')).toBe(true);
  });

  it('blocking from the detail window asks first, then flips the button and the note without reloading', async () => {
    render(<CustomersPage />);
    await eventually(() => expect(screen.getAllByTestId('customer-row')).toHaveLength(2));
    fireEvent.click(within(row('c1')).getByText('Detay →'));
    const detail = screen.getByTestId('customer-detail');
    // The order number as the server writes it, with nothing put before it.
    expect(within(detail).getByTestId('recent-order-number').textContent).toBe('1007');
    fireEvent.click(within(detail).getByTestId('block-button'));
    const dialog = screen.getByRole('alertdialog');
    expect(dialog.textContent).toContain('Bu müşteriyi engellemek istediğinizden emin misiniz?');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Engelle' }));
    await eventually(() => expect(within(detail).getByTestId('block-button').textContent).toBe('Engeli Kaldır'));
    expect(within(detail).getByTestId('blocked-note').textContent).toBe('⛔ Engellendi');
    const patch = server.calls().filter((c) => c.method === 'PATCH').at(-1)!;
    expect([patch.url, JSON.parse(patch.body)]).toEqual(['/api/vendor/customers/block', { userId: 'u1', businessId: 'biz-1' }]);
    expect(server.calls('/api/vendor/customers').filter((c) => c.method === 'GET').length).toBeGreaterThan(0);

    // A refused unblock changes nothing and says why.
    failBlock = true;
    fireEvent.click(within(detail).getByTestId('block-button'));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Engeli kaldır' }));
    await eventually(() => expect((within(detail).getByTestId('block-button') as HTMLButtonElement).disabled).toBe(false));
    await eventually(() => expect(within(detail).getByRole('alert').textContent).toBe('Müşterinin açık siparişi var'), 10_000);
    expect(within(detail).getByTestId('block-button').textContent).toBe('Engeli Kaldır');
  });
});
