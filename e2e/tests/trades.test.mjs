// The trades' pages in Chromium against a real marketplace: the hotel desk (check-in, a room charge, check-out
// with the balance at zero, the room catalogue in the settings), the car park (a reservation, then an overlapping
// one refused) and the taxi station (a waiting ride given to a driver). One browser and one marketplace for all;
// accessibility and screenshots light and dark for each page.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { businessDay } from '../lib/days.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const HOTEL = 'Boğaz Manzara Otel';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('trade journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let businesses;

  const api = (method, url, body) => callApi(stack.market.url, method, url, { token: vendor, body });
  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };
  const lightAndDark = async (name, selector) => {
    await screenshot(page, `${name}-light`);
    assert.deepEqual(await seriousA11yFindings(page, selector), []);
    await toggleTheme();
    await screenshot(page, `${name}-dark`);
    assert.deepEqual(await seriousA11yFindings(page, selector), []);
    await toggleTheme();
  };
  const openPage = async (business, pageKey, testId) => {
    await page.locator('[data-testid="business-select"]').selectOption({ label: business });
    await page.locator(`[data-testid="sidebar"] button[data-page="${pageKey}"]`).click();
    await page.locator(`[data-testid="${testId}"]`).waitFor({ timeout: 20_000 });
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    businesses = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses;
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  describe('hotel', () => {
    const slug = 'bogaz-manzara-otel';

    it('checks a guest in, charges the room, and checks out with the balance at zero', async () => {
      await openPage(HOTEL, 'otel', 'room-board');
      await lightAndDark('hotel', '[data-testid="hotel-page"]');
      const freeBefore = await page.locator('[data-testid="room-tile"]', { hasText: 'Boş' }).count();

      await page.getByTestId('new-stay').click();
      const dialog = page.getByRole('dialog', { name: 'Yeni Konaklama' });
      await dialog.getByRole('combobox').selectOption({ label: 'Oda 103' });
      await dialog.getByLabel('Misafir Adı').fill('Yolcu Deneme');
      await dialog.getByLabel('Telefon').fill('05550001122');
      await dialog.getByTestId('stay-save').click();
      await dialog.waitFor({ state: 'detached' });
      await page.locator('[data-testid="room-tile"]', { hasText: 'Oda 103' }).filter({ hasText: 'Dolu' }).waitFor();
      assert.equal(await page.locator('[data-testid="room-tile"]', { hasText: 'Boş' }).count(), freeBefore - 1);

      const stay = (await api('GET', `/api/businesses/${slug}/stays?status=active`)).data.stays.find((s) => s.guestName === 'Yolcu Deneme');
      assert.equal(stay.roomId, 'r103');
      // Room service charges the room (as the point of sale would), with amounts that drift in floating point.
      for (const unitPrice of [0.1, 0.2, 149.7]) {
        const charged = await api('POST', `/api/businesses/${slug}/stays/${stay._id}/charges`, { items: [{ productName: 'Oda servisi', quantity: 1, unitPrice }] });
        assert.equal(charged.status, 201);
      }

      await page.getByRole('tab', { name: 'Misafirler' }).click();
      await page.getByRole('textbox', { name: 'Misafir, telefon veya oda ara...' }).fill('YOLCU');
      await page.locator('[data-testid="stay-row"]').getByRole('button', { name: 'Folio →' }).click();
      await page.locator('[data-testid="folio-total"]', { hasText: '150 ₺' }).waitFor();
      assert.equal(await page.locator('[data-testid="folio-orders"] li').count(), 3);
      await lightAndDark('hotel-folio', '[data-testid="hotel-page"]');
      await page.getByTestId('close-folio').click();
      await page.getByRole('alertdialog').getByRole('button', { name: 'Kapat' }).click();
      await page.locator('[data-testid="folio-balance"]', { hasText: '0 ₺' }).waitFor();
      assert.equal(await page.getByTestId('close-folio').count(), 0);
      const folio = (await api('GET', `/api/businesses/${slug}/stays/${stay._id}/folio`)).data;
      assert.deepEqual([folio.stay.status, folio.folio.total, folio.folio.paid, folio.folio.balance], ['checked_out', 150, 150, 0]);
    });

    it('refuses a second guest for an occupied room with the desk message', async () => {
      await page.getByRole('tab', { name: 'Genel' }).click();
      await page.getByTestId('new-stay').click();
      const dialog = page.getByRole('dialog', { name: 'Yeni Konaklama' });
      // The board still offers Oda 102 (its guest arrives later); another desk checks someone in meanwhile.
      await dialog.getByRole('combobox').selectOption({ label: 'Oda 102' });
      await dialog.getByLabel('Misafir Adı').fill('Geç Kalan');
      const taken = await api('POST', `/api/businesses/${slug}/stays`, { roomId: 'r102', guestName: 'Önce Gelen', checkInDate: '2030-01-01', checkOutDate: '2030-01-02' });
      assert.equal(taken.status, 201);
      await dialog.getByTestId('stay-save').click();
      await dialog.getByRole('alert').filter({ hasText: 'Bu odada zaten aktif konaklama var.' }).waitFor();
      assert.equal(await dialog.getByLabel('Misafir Adı').inputValue(), 'Geç Kalan');
      await dialog.getByRole('button', { name: 'Kapat' }).click();
    });

    it('adds a room in the settings rooms tab and the board shows it', async () => {
      await page.locator('[data-testid="sidebar"] button[data-page="ayarlar"]').click();
      await page.locator('[data-tab="rooms"]').click();
      await page.locator('[data-testid="room-card"]').first().waitFor({ timeout: 15_000 });
      await lightAndDark('hotel-rooms', '[data-testid="room-catalogue"]');
      await page.getByTestId('new-room').click();
      const dialog = page.getByRole('dialog', { name: 'Yeni oda' });
      await dialog.getByPlaceholder('Standart çift oda').fill('Oda 401');
      await dialog.getByLabel('Gecelik fiyat (TL)').fill('3100');
      await dialog.getByRole('checkbox', { name: 'Balkon' }).check();
      await screenshot(page, 'hotel-room-dialog');
      assert.deepEqual(await seriousA11yFindings(page, '[role="dialog"]'), []);
      await dialog.getByTestId('room-save').click();
      await page.getByText('Oda kataloğu güncellendi.').waitFor();
      const rooms = (await api('GET', `/api/vendor/resources?businessId=${businesses.find((b) => b.name === HOTEL).id}`)).data.resources;
      const added = rooms.find((r) => r.name === 'Oda 401');
      assert.deepEqual([added.pricePerUnit, added.amenities], [3100, ['Balkon']]);
      await page.locator('[data-testid="sidebar"] button[data-page="otel"]').click();
      await page.locator('[data-testid="room-tile"]', { hasText: 'Oda 401' }).waitFor({ timeout: 15_000 });
      assert.deepEqual(seriousProblems(problems), []);
    });
  });

  describe('car park', () => {
    const day = businessDay(5);
    let park;

    it('shows the spaces by state and passes the accessibility check', async () => {
      park = businesses.find((b) => b.name === 'Merkez Otopark').id;
      await openPage('Merkez Otopark', 'otopark', 'slot-grid');
      assert.ok(await page.locator('[data-testid="slot-tile"][data-status="blocked"]').count() >= 1);
      await lightAndDark('parking', '[data-testid="parking-page"]');
    });

    it('takes a reservation, then refuses an overlapping one for the same space', async () => {
      const reserveInDialog = async (name, start, end) => {
        await page.getByTestId('reservation-button').click();
        const dialog = page.getByRole('dialog', { name: 'Yeni Rezervasyon' });
        await dialog.getByLabel('Park Alanı Seçin *').selectOption({ label: 'A-5 — Normal' });
        await dialog.getByLabel('Müşteri Adı *').fill(name);
        await dialog.getByLabel('Telefon').fill('05551234567');
        await dialog.getByLabel('Plaka').fill('34 YT 2026');
        await dialog.getByLabel('Tarih').fill(day);
        await dialog.getByLabel('Başlangıç').selectOption(start);
        await dialog.getByLabel('Bitiş').selectOption(end);
        const answer = page.waitForResponse((r) => r.url().includes('/api/vendor/parking') && r.request().method() === 'POST');
        await dialog.getByTestId('reservation-save').click();
        return [dialog, (await answer).status()];
      };
      const [first, ok] = await reserveInDialog('Seda Yolcu', '10:00', '12:00');
      assert.equal(ok, 201);
      await first.waitFor({ state: 'detached' });
      const [second, refused] = await reserveInDialog('Çakışan Sürücü', '11:00', '13:00');
      assert.equal(refused, 409);
      await second.getByRole('alert').filter({ hasText: 'Bu park alanı seçilen saatlerde dolu' }).waitFor();
      await screenshot(page, 'parking-refused');
      assert.deepEqual(await seriousA11yFindings(page, '[role="dialog"]'), []);
      await second.getByRole('button', { name: 'İptal' }).click();
      const saved = (await api('GET', `/api/vendor/parking?businessId=${park}&date=${day}`)).data.reservations.filter((r) => r.slotName === 'A-5');
      assert.deepEqual(saved.map((r) => [r.customerName, r.startTime, r.endTime, r.plateNumber]), [['Seda Yolcu', '10:00', '12:00', '34 YT 2026']]);

      await page.getByRole('tab', { name: 'Rezervasyonlar' }).click();
      await page.getByTestId('day-field').fill(day);
      await page.locator('[data-testid="reservation-row"]', { hasText: 'Seda Yolcu' }).waitFor();
      await lightAndDark('parking-reservations', '[data-testid="parking-page"]');
      assert.deepEqual(seriousProblems(problems), []);
    });
  });

  describe('taxi station', () => {
    it('gives a waiting ride to a driver and one of his vehicles; the request leaves the list', async () => {
      const station = businesses.find((b) => b.name === 'Yıldız Taksi Durağı').id;
      // A customer asks for a taxi through the marketplace's app (a new account: the demo customer already waits
      // for one, and one account asks for one ride at a time).
      const email = `yolcu-${Date.now()}@example.com`;
      const joined = await callApi(stack.market.url, 'POST', '/api/auth/register', { body: { name: 'Yeni Yolcu', email, phone: '05321234567', password: 'sekizkarakter' } });
      assert.equal(joined.status, 201, JSON.stringify(joined.data));
      const customer = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email, password: 'sekizkarakter' } })).data.token;
      const asked = await callApi(stack.market.url, 'POST', '/api/rides/requests', {
        token: customer,
        body: { stationId: station, pickup: { city: 'İstanbul', district: 'Moda' }, dropoff: { address: 'Kadıköy İskele' }, fareSnapshot: { distanceKm: 2.5, durationMinutes: 8, estimatedFareMin: 95, estimatedFareMax: 120 } },
      });
      assert.equal(asked.status, 201);
      await openPage('Yıldız Taksi Durağı', 'taksi', 'taxi-page');
      const row = page.locator(`[data-request-id="${asked.data.request._id}"]`);
      await row.waitFor({ timeout: 15_000 });
      assert.match(await row.textContent(), /2,5 km · 8 dk · 95 - 120 TRY/);
      assert.match(await row.textContent(), /İstanbul \/ Moda/);
      await lightAndDark('taxi', '[data-testid="taxi-page"]');

      await row.getByRole('combobox').first().selectOption({ label: 'Hasan Usta' });
      const vehicleOptions = await row.getByRole('combobox').nth(1).locator('option').allTextContents();
      assert.deepEqual(vehicleOptions, ['Araç seç', '34 T 1001 · Fiat Egea', '34 T 1002 · Toyota Corolla']);
      await row.getByRole('combobox').nth(1).selectOption({ label: '34 T 1002 · Toyota Corolla' });
      const answer = page.waitForResponse((r) => r.url().includes(`/api/vendor/rides/${asked.data.request._id}/assign`));
      await row.getByRole('button', { name: 'Sürücüye Ata' }).click();
      assert.equal((await answer).status(), 200);
      await row.waitFor({ state: 'detached' });
      const accepted = (await api('GET', '/api/vendor/rides/requests?status=accepted')).data.requests.find((r) => r._id === asked.data.request._id);
      assert.equal(accepted.status, 'accepted');
      // Another dispatcher is too late: the request has its driver.
      const drivers = (await api('GET', `/api/vendor/rides/drivers?businessId=${station}`)).data.profiles;
      const late = await api('POST', `/api/vendor/rides/${asked.data.request._id}/assign`, { businessId: station, profileId: drivers.find((d) => d.displayName === 'Gece Şoförü Emre')._id });
      assert.equal(late.status, 409);
      assert.deepEqual(seriousProblems(problems), []);
    });
  });
});
