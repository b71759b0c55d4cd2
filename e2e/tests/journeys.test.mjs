// Journeys of a vendor through the real front end in Chromium, against a real marketplace with demo data.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { openSignIn, outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const RESTAURANT = 'Lezzet Durağı';
const SALON = 'Işıltı Güzellik Salonu';

const navEntry = (page, key) => page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`);
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('vendor journeys', () => {
  let stack;
  let browser;

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
  });

  after(async () => {
    await browser?.close();
    await stack?.stop();
  });

  it('password sign-in opens the dashboard of the first business (screenshots in light and dark)', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    const problems = await watchProblems(page);

    await page.goto(`${stack.site.url}/index.html`);
    await page.locator('[data-screen="landing"]').waitFor({ timeout: 20000 });
    assert.equal(await page.title(), 'Quelto');
    await screenshot(page, 'landing');
    assert.deepEqual(await seriousA11yFindings(page), [], 'landing');

    await openSignIn(page, stack.site.url);
    assert.equal(await page.title(), 'Quelto — Giriş');
    await screenshot(page, 'sign-in');
    assert.deepEqual(await seriousA11yFindings(page), [], 'sign-in');

    const answer = await signIn(page, stack.site.url, DEMO.vendor);
    assert.equal(answer.user.email, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
    assert.equal(await page.title(), 'Quelto');
    assert.equal(await page.locator('[data-testid="page-title"]').textContent(), 'Gösterge Paneli');
    assert.equal(await page.locator('[data-testid="user-name"]').textContent(), 'Demo Esnaf');
    // The restaurant's subscription ends in about four days: the warning shows with the days left.
    assert.match(await page.locator('[data-testid="subscription-warning"]').textContent(), /Abonelik bitmek üzere.*[45] gün içinde bitecek/);
    assert.ok((await page.locator('[data-testid="order-row"]').count()) > 0, 'latest orders are listed');
    // Add-on rules: table management and campaigns are paid for, parking's add-on ended yesterday.
    assert.equal(await navEntry(page, 'qr-menu').count(), 1);
    assert.equal(await navEntry(page, 'otopark').count(), 0);
    assert.equal(await navEntry(page, 'siparisler').count(), 1);
    await page.waitForLoadState('networkidle');
    await screenshot(page, 'dashboard-light');

    await page.locator('[data-testid="theme-toggle"]').click();
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
    await screenshot(page, 'dashboard-dark');

    // A page opened from the sidebar loads its own chunk under its title.
    await navEntry(page, 'musteriler').click();
    await page.locator('[data-testid="customers-page"]').waitFor();
    assert.equal(await page.locator('[data-testid="page-title"]').textContent(), 'Müşteriler');

    assert.deepEqual(seriousProblems(problems), []);
    await context.close();
  });

  it('a wrong password shows the server\'s text and stays on the sign-in screen', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const answer = await signIn(page, stack.site.url, DEMO.vendor, 'not-the-password');
    assert.equal(answer, null);
    await page.locator('[data-screen="login"] [role="alert"]', { hasText: 'E-posta veya şifre hatalı' }).waitFor();
    assert.equal(await page.title(), 'Quelto — Giriş');
    assert.equal(await page.locator('[data-frame="workspace"]').count(), 0);
    await context.close();
  });

  it('browser sign-in: the bridge page completed in another browser signs the panel in', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await openSignIn(page, stack.site.url);
    await page.getByRole('button', { name: /Google ile Giriş Yap/ }).click();
    const polls = [];
    page.on('request', (r) => {
      if (r.url().includes('/api/auth/desktop-bridge/poll')) polls.push(r.url());
    });
    const popupOpened = context.waitForEvent('page');
    await page.getByRole('button', { name: 'Tarayıcıda aç' }).click();
    const popup = await popupOpened;
    await popup.waitForLoadState('domcontentloaded');
    const bridgeUrl = popup.url();
    assert.match(bridgeUrl, new RegExp(`^${stack.market.url}/auth/desktop-bridge\\?desktopBridge=1&bridgeId=[0-9a-f-]{36}$`));
    await popup.close();
    await page.getByText('Giriş bekleniyor…').waitFor();

    // The user's "default browser": a separate context with nothing shared.
    const other = await browser.newContext();
    const bridgePage = await other.newPage();
    await bridgePage.goto(bridgeUrl);
    await bridgePage.locator('#email').fill(DEMO.vendor);
    await bridgePage.locator('#password').fill('demo1234');
    await bridgePage.locator('#submit').click();
    await bridgePage.locator('#done').waitFor();
    await other.close();

    await waitForDashboard(page, RESTAURANT);
    const bridgeId = new URL(bridgeUrl).searchParams.get('bridgeId');
    assert.ok(polls.length >= 1 && polls.every((u) => u.endsWith(`bridgeId=${bridgeId}`)), 'polls name the bridge id');
    await context.close();
  });

  it('browser sign-in refuses a customer account and signs nobody in', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await openSignIn(page, stack.site.url);
    await page.getByRole('button', { name: /Google ile Giriş Yap/ }).click();
    const popupOpened = context.waitForEvent('page');
    await page.getByRole('button', { name: 'Tarayıcıda aç' }).click();
    const popup = await popupOpened;
    await popup.waitForLoadState('domcontentloaded');
    const bridgeUrl = popup.url();
    await popup.close();
    const other = await browser.newContext();
    const bridgePage = await other.newPage();
    await bridgePage.goto(bridgeUrl);
    await bridgePage.locator('#email').fill(DEMO.customer);
    await bridgePage.locator('#password').fill('demo1234');
    await bridgePage.locator('#submit').click();
    await bridgePage.locator('#done').waitFor();
    await other.close();
    await page.getByText('Bu uygulama yalnızca esnaf ve yönetici hesapları içindir.').waitFor();
    await page.getByRole('button', { name: 'Tarayıcıda aç' }).waitFor();
    assert.equal(await page.locator('[data-frame="workspace"]').count(), 0);
    await context.close();
  });

  it('switching business and branch changes the dashboard and the sidebar entries', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);

    const branch = page.locator('[data-testid="branch-select"]');
    assert.equal(await branch.locator('option:checked').textContent(), 'Kadıköy Şubesi');
    await navEntry(page, 'teslimat-bolgeleri').waitFor();
    // The second branch switches delivery off: its entry goes.
    await branch.selectOption({ label: 'Beşiktaş Şubesi' });
    await navEntry(page, 'teslimat-bolgeleri').waitFor({ state: 'detached' });

    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    await waitForDashboard(page, SALON);
    assert.equal(await branch.locator('option:checked').textContent(), 'Merkez');
    assert.ok((await page.locator('[data-testid="appointment-row"]').count()) >= 3, "today's appointments are listed");
    await navEntry(page, 'randevular').waitFor();
    assert.equal(await navEntry(page, 'siparisler').count(), 0, 'orders are off for the salon');
    assert.equal(await page.locator('[data-testid="subscription-warning"]').count(), 0);

    // A business without branches: the branch selector is empty and disabled.
    await page.locator('[data-testid="business-select"]').selectOption({ label: 'Yıldız Taksi Durağı' });
    await waitForDashboard(page, 'Yıldız Taksi Durağı');
    assert.equal(await branch.isDisabled(), true);
    assert.equal(await branch.locator('option').count(), 0);
    await navEntry(page, 'taksi').waitFor();
    await context.close();
  });

  it('a branch manager works in their own branch only', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, stack.site.url, DEMO.branch);
    await waitForDashboard(page, RESTAURANT);
    const branch = page.locator('[data-testid="branch-select"]');
    assert.deepEqual(await branch.locator('option').allTextContents(), ['Kadıköy Şubesi']);
    assert.deepEqual(await page.locator('[data-testid="business-select"] option').allTextContents(), [RESTAURANT]);
    assert.equal(await page.locator('[data-testid="user-name"]').textContent(), 'Şube Müdürü');
    await context.close();
  });

  it('quick-confirming a pending appointment changes its status', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    await waitForDashboard(page, SALON);

    const row = page.locator('[data-testid="appointment-row"]', { hasText: 'Ayşe Müşteri' });
    assert.equal(await row.locator('.badge').textContent(), 'Bekliyor');
    await row.getByRole('button', { name: 'Onayla' }).click();
    await page.locator('[data-testid="appointment-row"]', { hasText: 'Ayşe Müşteri' }).locator('.badge', { hasText: 'Onaylandı' }).waitFor();
    assert.equal(await page.locator('[data-testid="appointment-row"]', { hasText: 'Ayşe Müşteri' }).getByRole('button', { name: 'Onayla' }).count(), 0);
    await context.close();
  });

  it('notifications: count, open, mark one, mark all', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);

    const badge = page.locator('[data-testid="notification-badge"]');
    await badge.waitFor();
    const before = Number(await badge.textContent());
    assert.ok(before >= 2, `unread count ${before}`);
    await page.locator('[data-testid="notification-bell"]').click();
    const rows = page.locator('[data-testid="notification-row"]');
    await rows.first().waitFor();
    assert.ok((await rows.count()) > before, 'read notifications are listed too');
    await page.locator('[data-testid="notification-row"][data-read="false"]').first().click();
    await page.locator('[data-testid="notification-badge"]', { hasText: String(before - 1) }).waitFor();
    await page.getByRole('button', { name: 'Tümünü okundu say' }).click();
    await badge.waitFor({ state: 'detached' });
    assert.equal(await page.locator('[data-testid="notification-row"][data-read="false"]').count(), 0);
    // The server agrees.
    await page.locator('[data-testid="notification-bell"]').click();
    await page.locator('[data-testid="notification-bell"]').click();
    await rows.first().waitFor();
    assert.equal(await page.locator('[data-testid="notification-row"][data-read="false"]').count(), 0);
    await context.close();
  });

  it('registration with the role choice, then a reset request, with the server\'s refusals shown', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${stack.site.url}/index.html`);
    await page.locator('[data-screen="landing"]').waitFor({ timeout: 20000 });
    await page.getByRole('button', { name: 'Ücretsiz Başla' }).click();
    await page.locator('[data-screen="register"]').waitFor();
    assert.equal(await page.title(), 'Quelto — Kayıt Ol');
    await page.locator('#register-name').fill('Yeni Esnaf');
    await page.locator('#register-email').fill('yeni@demo.local');
    await page.locator('#register-password').fill('uzunsifre1');
    await page.locator('#register-confirm').fill('uzunsifre1');
    // An administrator is never self-registered: the server's text is shown.
    await page.locator('#register-role').selectOption('admin');
    await page.locator('[data-screen="register"] form button[type="submit"]').click();
    await page.locator('[data-screen="register"] [role="alert"]', { hasText: 'Yönetici hesabı kayıtla oluşturulamaz' }).waitFor();
    await page.locator('#register-role').selectOption({ label: 'İşletme Sahibi (Vudur)' });
    await page.locator('[data-screen="register"] form button[type="submit"]').click();
    await page.getByText('Kayıt Başarılı!').waitFor();
    await page.getByRole('button', { name: 'Giriş Yap' }).click();
    await page.locator('[data-screen="login"]').waitFor();

    // The new account's role is not admitted to the workspace: it is told so, not silently kept out.
    await page.locator('#login-email').fill('yeni@demo.local');
    await page.locator('#login-password').fill('uzunsifre1');
    await page.locator('[data-screen="login"] form button[type="submit"]').click();
    await page.getByText('Bu uygulama yalnızca esnaf ve yönetici hesapları içindir.').waitFor();

    await page.getByRole('button', { name: 'Şifremi unuttum' }).click();
    await page.locator('[data-screen="forgot-password"]').waitFor();
    assert.equal(await page.title(), 'Quelto — Şifremi Unuttum');
    await page.locator('#reset-email').fill('  yeni@demo.local ');
    await page.locator('[data-screen="forgot-password"] form button[type="submit"]').click();
    await page.getByText('E-posta Gönderildi!').waitFor();
    assert.match(await page.locator('[data-testid="reset-sent"]').textContent(), /yeni@demo\.local adresine şifre sıfırlama bağlantısı gönderdik\./);
    await page.locator('[data-testid="reset-sent"]').getByRole('button', { name: 'Giriş Sayfasına Dön' }).click();
    await page.locator('[data-screen="login"]').waitFor();
    await context.close();
  });

  it('theme and language survive a restart', async () => {
    const context = await browser.newContext();
    let page = await context.newPage();
    await page.goto(`${stack.site.url}/index.html`);
    await page.locator('[data-screen="landing"]').waitFor({ timeout: 20000 });
    await page.getByRole('button', { name: 'Dil seçin' }).click();
    await page.getByRole('option', { name: /English/ }).click();
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.getByRole('heading', { name: /Manage Your Business/ }).waitFor();
    await page.close();

    page = await context.newPage();
    await page.goto(`${stack.site.url}/index.html`);
    await page.getByRole('heading', { name: /Manage Your Business/ }).waitFor({ timeout: 20000 });
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    await context.close();
  });

  it('sign-out returns to the signed-out screens and ends the session on the server', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const answer = await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
    // The page does not wait for the server's answer; the test does, before it tries the refresh token.
    const notice = page.waitForResponse((r) => r.url().endsWith('/api/auth/logout'));
    await page.locator('[data-testid="logout"]').click();
    await notice;
    await page.locator('[data-screen]').first().waitFor();
    assert.equal(await page.locator('[data-frame="workspace"]').count(), 0);
    const refresh = await callApi(stack.market.url, 'POST', '/api/auth/refresh', { body: { refreshToken: answer.refreshToken } });
    assert.equal(refresh.status, 401);
    await context.close();
  });
});

describe('token renewal journeys (short-lived access tokens)', () => {
  let stack;
  let browser;
  const TTL = 5;

  before(async () => {
    [stack, browser] = await Promise.all([startStack({ accessTtl: TTL }), launchChromium()]);
  });

  after(async () => {
    await browser?.close();
    await stack?.stop();
  });

  it('an expired access token is renewed without the user noticing', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const refreshes = [];
    page.on('request', (r) => {
      if (r.url().endsWith('/api/auth/refresh')) refreshes.push(r);
    });
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
    await page.waitForTimeout((TTL + 1) * 1000);

    await page.getByRole('button', { name: 'Yenile', exact: true }).click();
    await waitForDashboard(page, RESTAURANT);
    assert.ok(refreshes.length >= 1, 'the client renewed the token');
    assert.equal(await page.locator('[data-testid="dashboard-error"]').count(), 0);
    assert.equal(await page.locator('[data-frame="workspace"]').count(), 1);
    await context.close();
  });

  it('a revoked refresh token signs the user out', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const answer = await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
    // Revoke the sign-in from elsewhere (as a password change or an administrator would).
    const revoked = await callApi(stack.market.url, 'POST', '/api/auth/logout', { body: { refreshToken: answer.refreshToken } });
    assert.equal(revoked.status, 200);
    // The server ends the sign-in's tokens and its live connection at once; the page's next request (here the
    // realtime client's fresh token) gets 401, the renewal is refused, and the user is signed out.
    await page.locator('[data-frame="workspace"]').waitFor({ state: 'detached', timeout: 15000 });
    await page.locator('[data-screen]').first().waitFor();
    await context.close();
  });
});
