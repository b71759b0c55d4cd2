import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { BranchesPage } from './BranchesPage';
import type { BranchRecord, Manager } from './model';

let server: TestServer;
let branches: BranchRecord[];
let managers: Manager[];
let status: Record<string, number>;

const business = () => ({
  id: 'biz-1',
  name: 'Lezzet',
  customCategories: ['Tatlı'],
  customProductCategories: ['Tatlı', 'İçecek'],
  branchProducts: [{ branchId: 'b1', products: [{ id: 'own-1', name: 'Lahmacun', price: 90 }, { id: 5, name: 'Ayran kopya', price: 20 }] }],
  branchOrtakProductIds: [{ branchId: 'b1', productIds: ['5'] }],
});

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    const key = `${req.method} ${path}`;
    if (status[key] && status[key] !== 200) return sendJson(res, status[key], { error: `Reddedildi: ${key}` });
    const body = req.body ? JSON.parse(req.body) : {};
    if (key === 'GET /api/vendor/businesses/branches') return sendJson(res, 200, { branches });
    if (key === 'GET /api/vendor/businesses') return sendJson(res, 200, { businesses: [business()] });
    if (key === 'GET /api/vendor/businesses/shared-catalog') return sendJson(res, 200, { defaultProducts: [{ id: 5, name: 'Ayran', price: 20 }], defaultServices: [] });
    if (key === 'GET /api/vendor/businesses/managers') return sendJson(res, 200, { managers });
    if (key === 'PATCH /api/vendor/businesses/branches') {
      branches = body.id ? branches.map((b) => (b.id === body.id ? { ...b, ...body } : b)) : [...branches, { ...body, id: 'b-new', isMain: false }];
      return sendJson(res, 200, { branches });
    }
    if (key === 'DELETE /api/vendor/businesses/branches') return sendJson(res, 200, {});
    if (key === 'POST /api/vendor/businesses/shared-catalog/add-from-branch')
      return sendJson(res, 200, {
        defaultProducts: [{ id: 5, name: 'Ayran', price: 20 }, { id: 'own-1', name: 'Lahmacun', price: 90 }],
        branchProducts: [{ branchId: 'b1', products: [] }],
        branchOrtakProductIds: [{ branchId: 'b1', productIds: ['5', 'own-1'] }],
      });
    if (key === 'PUT /api/vendor/businesses') return sendJson(res, 200, {});
    if (key === 'POST /api/vendor/businesses/managers') return sendJson(res, 201, { manager: { branchId: body.branchId, userId: 'u9', email: body.email, role: body.role } });
    if (key === 'DELETE /api/vendor/businesses/managers') return sendJson(res, 200, { success: true });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  server.requests.length = 0;
  branches = [
    { id: 'b1', name: 'Kadıköy', city: 'İstanbul', district: 'Moda', isMain: true, isActive: true, phone: '0216' },
    { id: 'b2', name: 'Beşiktaş', isMain: false, isActive: false, address: 'Çarşı' },
  ];
  managers = [
    { branchId: 'b1', userId: 'u1', name: 'Ayşe Yılmaz', email: 'ayse@ornek.com', role: 'full' },
    { branchId: 'b2', userId: 'u2', email: 'mehmet@ornek.com', role: 'custom' },
  ];
  status = {};
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessesRevision: 0, businessPermissions: null, managerRole: null });
});

const bodies = (method: string, path: string) => server.calls(path).filter((r) => r.method === method).map((r) => JSON.parse(r.body || '{}'));
const card = (id: string) => screen.getAllByTestId('branch-card').find((c) => c.dataset.branchId === id)!;
const type = (testId: string, value: string) => fireEvent.change(screen.getByTestId(testId), { target: { value } });

describe('branches page', () => {
  it('shows the branch cards: the head office has no delete, the count under the grid', async () => {
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    expect(card('b1').textContent).toContain('İstanbul, Moda');
    expect(card('b1').textContent).toContain('Merkez');
    expect(within(card('b1')).queryByTestId('branch-delete')).toBeNull();
    expect(card('b2').textContent).toContain('Pasif');
    expect(within(card('b2')).getByTestId('branch-delete')).toBeTruthy();
    expect(screen.getByTestId('branch-count').textContent).toBe('2 şube');
  });

  it("a branch manager with the branch's settings edits its profile without switching it; the business's changes are not offered", async () => {
    useAppStore.setState({ businessPermissions: ['daily', 'branchSettings'], managerRole: 'branch_settings' });
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    const owner = 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık';
    expect(screen.getByTestId('role-notice').textContent).toBe(owner);
    expect(screen.getByTestId('branch-add').matches(':disabled')).toBe(true);
    expect(within(card('b2')).getByTestId('branch-delete').matches(':disabled')).toBe(true);
    fireEvent.click(within(card('b2')).getByTestId('branch-edit'));
    expect(screen.getByTestId('branch-active').matches(':disabled')).toBe(true);
    type('branch-address', 'Çarşı 2');
    fireEvent.click(screen.getByTestId('branch-save'));
    await eventually(() => expect(bodies('PATCH', '/api/vendor/businesses/branches')).toHaveLength(1));
    // Without isActive the change is the branch's settings, which this role may make.
    expect(bodies('PATCH', '/api/vendor/businesses/branches')[0]).toEqual({ businessId: 'biz-1', id: 'b2', name: 'Beşiktaş', address: 'Çarşı 2', city: '', district: '', phone: '', email: '' });
    fireEvent.click(screen.getByTestId('branches-tab-kategoriler'));
    expect(screen.getByTestId('role-notice').textContent).toBe('"Şube Ayarları" yetkisi ortak kataloğu ve kategorileri değiştirmeye izin vermiyor');
    fireEvent.click(screen.getByTestId('branches-tab-yetkililer'));
    await eventually(() => expect(screen.getAllByTestId('manager-row')).toHaveLength(2));
    expect(screen.getByTestId('manager-open').matches(':disabled')).toBe(true);
    expect(screen.getAllByTestId('manager-remove').every((b) => b.matches(':disabled'))).toBe(true);
  });

  it('a failed branch load shows the error card', async () => {
    status['GET /api/vendor/businesses/branches'] = 500;
    render(<BranchesPage />);
    await eventually(() => expect(screen.getByRole('alert').textContent).toBe('Veriler yüklenemedi.'));
    expect(screen.getByText('Henüz şube eklenmemiş.')).toBeTruthy();
  });

  it('adds a branch with trimmed fields, keeps the dialog with the server\'s text on a refusal, and tells the sidebar', async () => {
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    fireEvent.click(screen.getByTestId('branch-add'));
    expect((screen.getByTestId('branch-save') as HTMLButtonElement).disabled).toBe(true);
    type('branch-name', '  Moda Şubesi ');
    type('branch-city', ' İstanbul ');
    status['PATCH /api/vendor/businesses/branches'] = 500;
    fireEvent.click(screen.getByTestId('branch-save'));
    await eventually(() => expect(bodies('PATCH', '/api/vendor/businesses/branches')).toHaveLength(1));
    await eventually(() => expect(within(screen.getByTestId('branch-dialog')).getByRole('alert').textContent).toBe('Reddedildi: PATCH /api/vendor/businesses/branches'), 10_000);
    expect((screen.getByTestId('branch-name') as HTMLInputElement).value).toBe('  Moda Şubesi ');
    status = {};
    fireEvent.click(screen.getByTestId('branch-save'));
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(3));
    expect(screen.queryByTestId('branch-dialog')).toBeNull();
    expect(bodies('PATCH', '/api/vendor/businesses/branches')[1]).toEqual({ businessId: 'biz-1', name: 'Moda Şubesi', address: '', city: 'İstanbul', district: '', phone: '', email: '', isActive: true });
    expect(useAppStore.getState().businessesRevision).toBe(1);
  });

  it('edits and deletes a branch; without a list in the answer the branch is dropped', async () => {
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    fireEvent.click(within(card('b2')).getByTestId('branch-edit'));
    expect(screen.getByRole('dialog', { name: 'Şubeyi Düzenle' })).toBeTruthy();
    fireEvent.click(screen.getByTestId('branch-active'));
    fireEvent.click(screen.getByTestId('branch-save'));
    await eventually(() => expect(card('b2').textContent).toContain('Aktif'));
    expect(bodies('PATCH', '/api/vendor/businesses/branches').at(-1)).toMatchObject({ id: 'b2', name: 'Beşiktaş', address: 'Çarşı', isActive: true });
    fireEvent.click(within(card('b2')).getByTestId('branch-delete'));
    expect(screen.getByTestId('branch-delete-dialog').textContent).toContain('Beşiktaş isimli şubeyi silmek istediğinizden emin misiniz?');
    // A refused deletion keeps the question open with the reason; the branch stays.
    status['DELETE /api/vendor/businesses/branches'] = 409;
    fireEvent.click(screen.getByTestId('branch-delete-confirm'));
    await eventually(() => expect(within(screen.getByTestId('branch-delete-dialog')).getByRole('alert').textContent).toBe('Reddedildi: DELETE /api/vendor/businesses/branches'), 10_000);
    expect(screen.getAllByTestId('branch-card')).toHaveLength(2);
    status = {};
    fireEvent.click(screen.getByTestId('branch-delete-confirm'));
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(1));
    expect(bodies('DELETE', '/api/vendor/businesses/branches')).toEqual([
      { id: 'b2', businessId: 'biz-1' },
      { id: 'b2', businessId: 'biz-1' },
    ]);
  });

  it('shared products: a numeric shared id tied as text shows as shared; making an own product shared takes the answer', async () => {
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    fireEvent.click(screen.getByTestId('branches-tab-ortak-urunler'));
    await eventually(() => expect(screen.getAllByTestId('shared-item').length).toBeGreaterThan(0));
    const rows = () => within(screen.getByTestId('branch-items')).getAllByTestId('shared-item').map((r) => [r.dataset.itemId, r.dataset.shared]);
    expect(rows()).toEqual([['5', 'yes'], ['own-1', 'no']]);
    expect(screen.getByTestId('shared-list').textContent).toContain('(1 ürün)');
    fireEvent.click(screen.getByTestId('make-shared'));
    await eventually(() => expect(rows()).toEqual([['5', 'yes'], ['own-1', 'yes']]));
    expect(bodies('POST', '/api/vendor/businesses/shared-catalog/add-from-branch')).toEqual([{ businessId: 'biz-1', branchId: 'b1', productId: 'own-1' }]);
    expect(screen.getByTestId('shared-list').textContent).toContain('(2 ürün)');
    fireEvent.click(screen.getByTestId('branches-tab-ortak-hizmetler'));
    fireEvent.click(screen.getByTestId('branches-tab-ortak-urunler'));
    expect(server.calls('/api/vendor/businesses/shared-catalog').filter((r) => r.method === 'GET')).toHaveLength(1);
  });

  it('categories: the union of the lists; a case-only difference is a new name, a duplicate is ignored', async () => {
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    fireEvent.click(screen.getByTestId('branches-tab-kategoriler'));
    expect(screen.getAllByTestId('category-chip').map((c) => c.textContent)).toEqual(['Tatlı', 'İçecek']);
    type('category-input', 'Tatlı');
    fireEvent.keyDown(screen.getByTestId('category-input'), { key: 'Enter' });
    type('category-input', ' tatlı ');
    fireEvent.keyDown(screen.getByTestId('category-input'), { key: 'Enter' });
    await eventually(() => expect(screen.getAllByTestId('category-chip')).toHaveLength(3));
    expect(bodies('PUT', '/api/vendor/businesses')).toEqual([{ customCategories: ['Tatlı', 'İçecek', 'tatlı'] }]);
    expect((screen.getByTestId('category-input') as HTMLInputElement).value).toBe('');
  });

  it('managers: search narrows the list but not the count; add and remove', async () => {
    render(<BranchesPage />);
    await eventually(() => expect(screen.getAllByTestId('branch-card')).toHaveLength(2));
    fireEvent.click(screen.getByTestId('branches-tab-yetkililer'));
    await eventually(() => expect(screen.getAllByTestId('manager-row')).toHaveLength(2));
    expect(screen.getAllByTestId('manager-row')[1].textContent).toContain('Özel');
    expect(screen.getAllByTestId('manager-row')[1].textContent).toContain('Beşiktaş');
    type('manager-search', 'AYŞE');
    expect(screen.getAllByTestId('manager-row')).toHaveLength(1);
    expect(screen.getByTestId('manager-count').textContent).toBe('2 yetkili');
    type('manager-search', 'zzz');
    expect(screen.getByText('Sonuç bulunamadı.')).toBeTruthy();
    type('manager-search', '');

    fireEvent.click(screen.getByTestId('manager-open'));
    const roles = within(screen.getByTestId('manager-role')).getAllByRole('option').map((o) => o.textContent);
    expect(roles).toEqual(['Tam Yetki', 'Ürün Yöneticisi', 'Şube Ürünleri', 'Şube Ayarları', 'Sadece Görüntüle']);
    type('manager-email', ' yeni@ornek.com ');
    expect((screen.getByTestId('manager-add') as HTMLButtonElement).disabled).toBe(true);
    type('manager-branch', 'b2');
    type('manager-role', 'readonly');
    fireEvent.click(screen.getByTestId('manager-add'));
    await eventually(() => expect(screen.getAllByTestId('manager-row')).toHaveLength(3));
    expect(bodies('POST', '/api/vendor/businesses/managers')).toEqual([{ email: 'yeni@ornek.com', branchId: 'b2', role: 'readonly', businessId: 'biz-1' }]);
    expect(screen.queryByTestId('manager-dialog')).toBeNull();

    fireEvent.click(screen.getAllByTestId('manager-remove')[0]);
    await eventually(() => expect(screen.getAllByTestId('manager-row')).toHaveLength(2));
    expect(bodies('DELETE', '/api/vendor/businesses/managers')).toEqual([{ branchId: 'b1', userId: 'u1', businessId: 'biz-1' }]);
  });
});
