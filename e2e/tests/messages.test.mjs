// The messages page in Chromium against a real marketplace: a customer writes, the vendor sees it live with a
// badge (and no chime while looking at the page), opens it, replies, and the customer reads the reply.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

// The shared test server's image policy does not list the avatar host that the desktop program's policy allows
// (config/build.env QUELTO_AVATAR_HOST); generated avatars are refused here and only here.
const AVATAR_HOST = 'https://api.dicebear.com/';
const seriousProblems = (problems) =>
  problems.filter((p) => (p.startsWith('page error') || p.includes('policy violation')) && !p.includes(`img-src ${AVATAR_HOST}`));

describe('messages page journey', () => {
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

  it('a customer writes and the vendor sees it live, replies, and the customer reads the reply', async () => {
    const api = (method, p, o) => callApi(stack.market.url, method, p, o);
    // A new customer, so that the conversation is new to the vendor's list.
    const email = 'yeni.musteri@demo.local';
    assert.equal((await api('POST', '/api/auth/register', { body: { name: 'Yeni Müşteri', email, password: 'demo12345', role: 'user' } })).status, 201);
    const customer = (await api('POST', '/api/auth/login', { body: { email, password: 'demo12345' } })).data.token;
    const vendorToken = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    const restaurant = (await api('GET', '/api/vendor/businesses', { token: vendorToken })).data.businesses[0].id;

    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    const problems = await watchProblems(page);
    // Counts chimes: the notifier makes a fresh audio context for each.
    await page.addInitScript(() => {
      window.__chimes = 0;
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          window.__chimes += 1;
        }
      };
    });
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="sidebar"] button[data-page="mesajlar"]').click();
    // The seeded conversation opens by itself and is marked read.
    await page.locator('[data-testid="message"]').first().waitFor();
    assert.equal(await page.locator('[data-testid="conversation-title"]').textContent(), 'Ayşe Müşteri');
    assert.equal(await page.locator('[data-testid="unread-badge"]').count(), 0);
    await page.waitForLoadState('networkidle');

    const started = await api('POST', '/api/chat/conversations', { token: customer, body: { businessId: restaurant, text: 'Merhaba, bugün açık mısınız?' } });
    assert.equal(started.status, 201);
    const conversationId = started.data.conversation._id;
    const row = page.locator(`[data-testid="conversation-row"][data-conversation-id="${conversationId}"]`);
    await row.waitFor({ timeout: 10000 });
    assert.equal(await row.getByTestId('unread-badge').textContent(), '1');
    assert.match(await row.textContent(), /Yeni Müşteri.*Merhaba, bugün açık mısınız\?/);
    assert.equal(await page.evaluate(() => document.hasFocus() && window.__chimes), 0, 'no chime while the vendor looks at the page');

    await row.click();
    await page.locator('[data-testid="conversation-title"]', { hasText: 'Yeni Müşteri' }).waitFor();
    await row.getByTestId('unread-badge').waitFor({ state: 'detached' });
    const inbox = await api('GET', `/api/chat/conversations?inbox=business&businessId=${restaurant}`, { token: vendorToken });
    assert.equal(inbox.data.conversations.find((c) => c._id === conversationId).unreadCount, 0, 'the read mark reached the server');

    // Shift+Enter makes a new line; Enter sends.
    const composer = page.getByTestId('composer');
    await composer.fill('Evet, 23:00 e kadar');
    await composer.press('Shift+Enter');
    await composer.type('açığız.');
    await composer.press('Enter');
    await page.locator('[data-testid="message"][data-own="true"]', { hasText: 'açığız.' }).waitFor();
    assert.equal(await composer.inputValue(), '');

    // The customer sees the reply as unread, reads it, and writes again: the message arrives live, once.
    const mine = await api('GET', '/api/chat/conversations', { token: customer });
    assert.equal(mine.data.conversations[0].unreadCount, 1);
    const messages = (await api('GET', `/api/chat/conversations/${conversationId}/messages?limit=50`, { token: customer })).data.messages;
    assert.equal(messages.at(-1).text, 'Evet, 23:00 e kadar\naçığız.');
    assert.equal((await api('POST', `/api/chat/conversations/${conversationId}/read`, { token: customer })).status, 200);
    assert.equal((await api('GET', '/api/chat/conversations', { token: customer })).data.conversations[0].unreadCount, 0);
    await api('POST', `/api/chat/conversations/${conversationId}/messages`, { token: customer, body: { text: 'Teşekkürler!' } });
    await page.locator('[data-testid="message"][data-own="false"]', { hasText: 'Teşekkürler!' }).waitFor();
    await page.waitForTimeout(300);
    assert.equal(await page.locator('[data-testid="message"]', { hasText: 'Teşekkürler!' }).count(), 1);
    assert.equal(await row.getByTestId('unread-badge').count(), 0, 'the open conversation stays read');
    await screenshot(page, 'messages');
    assert.deepEqual(seriousProblems(problems), []);
    await context.close();
  });
});
