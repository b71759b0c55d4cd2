// The appointments and staff pages in Chromium against a real marketplace: a telephone booking, a customer's
// booking arriving live and confirmed, a blocked time refusing the slot, and the staff switch and schedule.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { openDayAhead } from '../lib/days.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const SALON = 'Işıltı Güzellik Salonu';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));


describe('appointments and staff journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let customer;
  let vendor;
  let salon;
  // The journey books ahead, on the first day from the day after tomorrow that the salon's branch is open over the
  // afternoon it uses (a Friday's day after tomorrow is a Sunday, when the salon is closed).
  let day;
  let dayOffset;

  // Colours change with a short transition: let it end before a screenshot.
  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };
  const row = (id) => page.locator(`[data-testid="appointment-row"][data-appointment-id="${id}"]`);
  const dayList = async () =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/appointments?businessId=${salon}&date=${day}`, { token: vendor })).data.appointments;
  const book = (time) =>
    callApi(stack.market.url, 'POST', '/api/appointments', { token: customer, body: { businessId: salon, serviceName: 'Fön', date: day, time } });

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    const login = async (email) => (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email, password: 'demo1234' } })).data.token;
    customer = await login(DEMO.customer);
    vendor = await login(DEMO.vendor);
    const business = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses.find((b) => b.name === SALON);
    salon = business.id;
    const hours = business.branches[0].workingHours?.length ? business.branches[0].workingHours : business.workingHours;
    ({ day, offset: dayOffset } = openDayAhead(hours, { from: 2, start: '13:30', end: '17:00' }));

    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    const blockedLoaded = page.waitForResponse((r) => r.url().includes('/api/vendor/appointments/blocked?'));
    await page.locator('[data-testid="sidebar"] button[data-page="randevular"]').click();
    await page.locator('[data-testid="appointments-page"]').waitFor();
    await blockedLoaded;
    await page.locator('[data-testid="appointment-row"]').first().waitFor({ timeout: 15_000 });
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it("today's book is shown and passes the accessibility check (screenshots light and dark)", async () => {
    // Today's lunch break is on the marketplace's day (Turkish time); late in a UTC evening this machine is still a day behind.
    const blockedCard = page.locator('[data-testid="blocked-card"]');
    if (await blockedCard.count()) await blockedCard.getByRole('button').click();
    await screenshot(page, 'appointments-light');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="appointments-page"]'), []);
    await toggleTheme();
    await screenshot(page, 'appointments-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="appointments-page"]'), []);
    await toggleTheme();
  });

  it("enters a telephone booking, sees a customer's booking arrive live and confirms it", async () => {
    for (let i = 1; i < dayOffset; i++) await page.getByLabel('Sonraki gün').click();
    const loaded = page.waitForResponse((r) => r.url().includes('/api/vendor/appointments?') && r.url().includes(`date=${day}`));
    await page.getByLabel('Sonraki gün').click();
    await loaded;
    await page.locator('[data-testid="today-button"]').waitFor();

    await page.getByRole('button', { name: 'Yeni Randevu' }).click();
    const dialog = page.locator('[data-testid="appointment-dialog"]');
    assert.equal(await dialog.locator('[name="date"]').inputValue(), day);
    await dialog.getByPlaceholder('Ad Soyad').fill('Telefon Müşterisi');
    await dialog.getByPlaceholder('05xx').fill('0532 000 11 22');
    await dialog.getByPlaceholder('Hizmet adı').fill('Manikür');
    await dialog.locator('[name="time"]').fill('13:30');
    const created = page.waitForResponse((r) => r.url().endsWith('/api/vendor/appointments') && r.request().method() === 'POST');
    await dialog.getByRole('button', { name: 'Randevu Oluştur' }).click();
    assert.equal((await created).status(), 201);
    await dialog.waitFor({ state: 'detached' });
    const phone = (await dayList()).find((a) => a.customerName === 'Telefon Müşterisi');
    assert.equal(phone.status, 'confirmed');
    await row(phone._id).waitFor();

    // The customer books through the API while the page stays open; nothing is reloaded by hand.
    const booked = await book('14:30');
    assert.equal(booked.status, 201, JSON.stringify(booked.data));
    const live = row(booked.data.appointment._id);
    await live.waitFor({ timeout: 10_000 });
    assert.equal(await live.getAttribute('data-status'), 'pending');

    const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/appointments') && r.request().method() === 'PATCH');
    await live.getByRole('button', { name: /^Onayla:/ }).click();
    assert.equal((await patched).status(), 200);
    await page.locator(`[data-testid="appointment-row"][data-appointment-id="${booked.data.appointment._id}"][data-status="confirmed"]`).waitFor();
    assert.equal((await dayList()).find((a) => a._id === booked.data.appointment._id).status, 'confirmed');

    // The customer calls off the telephone-free booking they made; the row turns cancelled by itself.
    const second = await book('15:00');
    await row(second.data.appointment._id).waitFor({ timeout: 10_000 });
    await callApi(stack.market.url, 'POST', `/api/appointments/${second.data.appointment._id}/cancel`, { token: customer });
    await page.locator(`[data-testid="appointment-row"][data-appointment-id="${second.data.appointment._id}"][data-status="cancelled"]`).waitFor({ timeout: 10_000 });
  });

  it("blocks a time: customers are refused the slot, the operator's telephone booking is recorded with a warning", async () => {
    await page.getByRole('button', { name: 'Saati Engelle' }).click();
    const dialog = page.locator('[data-testid="block-dialog"]');
    await dialog.locator('[name="startTime"]').fill('16:00');
    await dialog.locator('[name="endTime"]').fill('17:00');
    await dialog.getByRole('button', { name: 'Zamanı Engelle' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('[data-testid="blocked-card"]', { hasText: 'Engellenen Zamanlar (1)' }).waitFor();

    const refused = await book('16:00');
    assert.deepEqual([refused.status, refused.data.error], [409, 'Bu saat randevuya kapatılmış']);

    // The block keeps customers out; a call the operator takes for that time is still written down.
    await page.getByRole('button', { name: 'Yeni Randevu' }).click();
    const form = page.locator('[data-testid="appointment-dialog"]');
    await form.getByPlaceholder('Ad Soyad').fill('Geç Kalan');
    await form.getByPlaceholder('Hizmet adı').fill('Fön');
    await form.locator('[name="time"]').fill('16:30');
    await form.getByRole('button', { name: 'Randevu Oluştur' }).click();
    await form.waitFor({ state: 'detached' });
    const notice = page.locator('[data-testid="appointment-warnings"]');
    await notice.filter({ hasText: 'Bu saat randevuya kapatılmış' }).waitFor();
    await screenshot(page, 'appointments-operator-warning');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="appointments-page"]'), []);
    const late = (await dayList()).find((a) => a.customerName === 'Geç Kalan');
    assert.deepEqual([late.time, late.status], ['16:30', 'confirmed']);
    await row(late._id).waitFor();
    await notice.getByRole('button', { name: 'Kapat' }).click();
    await notice.waitFor({ state: 'detached' });
    assert.ok(!(await dayList()).some((a) => a.time === '16:00'));
  });

  it('staff: switches a member off for booking and opens a schedule (screenshots light and dark)', async () => {
    await page.locator('[data-testid="sidebar"] button[data-page="calisanlar"]').click();
    await page.locator('[data-testid="staff-row"]').first().waitFor({ timeout: 15_000 });
    assert.equal(await page.locator('[data-testid="staff-summary"]').textContent(), '4 aktif çalışan · 1 davet bekliyor');
    const can = page.locator('[data-testid="staff-row"]', { hasText: 'Can Öztürk' });
    const patched = page.waitForResponse((r) => r.url().includes('/api/vendor/staff/') && r.request().method() === 'PATCH');
    await can.getByRole('switch').click();
    assert.equal((await patched).status(), 200);
    await can.locator('[role="switch"][aria-checked="false"]').waitFor();
    const staff = (await callApi(stack.market.url, 'GET', `/api/vendor/staff?businessId=${salon}`, { token: vendor })).data.staff;
    assert.equal(staff.find((m) => m.displayName === 'Can Öztürk').isActive, false);
    await screenshot(page, 'staff-light');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="staff-page"]'), []);

    await page.locator('[data-testid="staff-row"]', { hasText: 'Elif Şahin' }).getByRole('button', { name: 'Program' }).click();
    const dialog = page.locator('[data-testid="schedule-dialog"]');
    await dialog.locator('[data-testid="day-strip"]').waitFor();
    await dialog.locator('[data-testid="timeline-block"]').first().waitFor({ timeout: 10_000 });
    await screenshot(page, 'staff-schedule-light');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="schedule-dialog"]'), []);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    await toggleTheme();
    await screenshot(page, 'staff-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="staff-page"]'), []);
    await page.locator('[data-testid="staff-row"]', { hasText: 'Elif Şahin' }).getByRole('button', { name: 'Program' }).click();
    await dialog.locator('[data-testid="timeline-block"]').first().waitFor({ timeout: 10_000 });
    await screenshot(page, 'staff-schedule-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="schedule-dialog"]'), []);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
