import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { PaymentPage } from './PaymentPage';

let server: TestServer;
let loadFails = false;
beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/vendor/businesses' && req.method === 'GET')
      return sendJson(res, 200, { businesses: [{ id: 'b1', features: { takeAway: true, delivery: true }, branches: [{ id: 'br1', features: { takeAway: false } }] }] });
    if (path === '/api/vendor/payment-settings' && req.method === 'GET' && loadFails) return sendJson(res, 503, { error: 'Şu anda yüklenemiyor' });
    if (path === '/api/vendor/payment-settings' && req.method === 'GET') return sendJson(res, 200, { paymentSettings: { cash: { enabled: true }, online: { enabled: false, provider: 'x' } } });
    if (req.method === 'PUT' && path === '/api/vendor/payment-settings') return sendJson(res, 500, { error: 'Sunucu hatası' });
    sendJson(res, 200, {});
  });
});
afterAll(() => server.close());
beforeEach(() => {
  loadFails = false;
  server.requests.length = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'en', businessId: 'b1', selectedBranchId: 'br1' });
});

describe('payment page', () => {
  it('loads the branch, keeps the online members, and a failed save shows the server text with the edits kept', async () => {
    render(<PaymentPage />);
    const takeaway = await screen.findByRole('switch', { name: 'Takeaway' });
    expect(server.calls('/api/vendor/payment-settings')[0].url).toBe('/api/vendor/payment-settings?businessId=b1&branchId=br1');
    expect(takeaway.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(screen.getByRole('switch', { name: 'Online payment' }));
    expect(screen.getByText('You have unsaved changes.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Sunucu hatası');
    const put = server.calls('/api/vendor/payment-settings').find((r) => r.method === 'PUT')!;
    expect(JSON.parse(put.body)).toEqual({ businessId: 'b1', branchId: 'br1', paymentSettings: { cash: { enabled: true }, online: { enabled: true, provider: 'x' } } });
    await eventually(() => expect(screen.getByRole('switch', { name: 'Online payment' }).getAttribute('aria-checked')).toBe('true'));
  });

  it('settings that did not load are neither shown nor offered for saving, so defaults never overwrite them', async () => {
    loadFails = true;
    render(<PaymentPage />);
    // Before the answer: the loader, no editor.
    expect(screen.queryByRole('switch', { name: 'Online payment' })).toBeNull();
    await screen.findByText('Şu anda yüklenemiyor');
    expect(screen.queryByRole('switch', { name: 'Online payment' })).toBeNull();
    expect((screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement).disabled).toBe(true);
    // "Refresh" loads them once the server answers; then they can be edited.
    loadFails = false;
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await screen.findByRole('switch', { name: 'Online payment' });
    expect(server.calls('/api/vendor/payment-settings').filter((r) => r.method === 'PUT')).toEqual([]);
  });

  it("a branch's save keeps its own features its own: the business's are shown under them but not copied into it", async () => {
    render(<PaymentPage />);
    const takeaway = await screen.findByRole('switch', { name: 'Takeaway' });
    fireEvent.click(takeaway);
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('✓ Saved.');
    const patch = server.calls('/api/vendor/businesses/branches').find((r) => r.method === 'PATCH')!;
    expect(JSON.parse(patch.body)).toEqual({ id: 'br1', features: { takeAway: true } });
  });
});
