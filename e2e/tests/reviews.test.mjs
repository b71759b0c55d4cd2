// Reviews in Chromium against a real marketplace: a reply to a site review, outside reviews gathered from the
// marketplace's stand-in of the two sources and stored, the stored rating; accessibility and both themes.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const RESTAURANT = 'Lezzet Durağı';
// The restaurant's places as the stand-in knows them (the demo data's links).
const GOOGLE_LINK = 'https://www.google.com/maps/place/Lezzet+Durağı/@40.99,29.03,17z';
const YANDEX_LINK = 'https://yandex.com.tr/maps/org/lezzet_duragi/1234567890/reviews/';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('reviews journey', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let restaurantId;

  const tab = () => page.locator('[data-testid="reviews-tab"]');
  const showList = () => tab().locator('[data-testid="reviews-card"]').evaluate((el) => el.scrollIntoView({ block: 'start' }));
  const chip = (name) => tab().getByRole('button', { name: new RegExp(`^${name} \\(`) });

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    const list = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses;
    restaurantId = list.find((b) => b.name === RESTAURANT).id;
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
    await page.locator('[data-testid="sidebar"] button[data-page="ayarlar"]').click();
    await page.locator('[data-tab="reviews"]').click();
    await tab().locator('[data-testid="review-entry"]').first().waitFor();
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('shows the site reviews and the stored outside reviews with their ratings', async () => {
    assert.equal(await chip('Hepsi').textContent(), 'Hepsi (10)');
    assert.deepEqual(
      await tab().locator('[data-testid="rating-summary"]').allTextContents(),
      ['4.6Google · 312 yorum', '4.4Yandex · 57 yorum'],
    );
    assert.equal(await chip('Google').textContent(), 'Google (4)');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="settings-page"]'), []);
    await screenshot(page, 'reviews-light');
    await showList();
    await screenshot(page, 'reviews-list-light');
  });

  it('replies to a site review; the reply is stored', async () => {
    await tab().getByRole('button', { name: 'Yanıtla: Mehmet Demir' }).click();
    await tab().getByPlaceholder('Yanıtınızı yazın...').fill('  Gecikme için özür dileriz.  ');
    await tab().getByRole('button', { name: 'Gönder' }).click();
    const entry = tab().locator('[data-testid="review-entry"]', { hasText: 'Mehmet Demir' });
    await entry.locator('[data-testid="site-reply"]', { hasText: 'Gecikme için özür dileriz.' }).waitFor();
    const stored = (await callApi(stack.market.url, 'GET', `/api/reviews?businessId=${encodeURIComponent(restaurantId)}`)).data.reviews;
    assert.equal(stored.find((r) => r.userName === 'Mehmet Demir').reply, 'Gecikme için özür dileriz.');
  });

  it('gathers from both sources, stores them, and shows the newest review and the stored rating', async () => {
    // The Google link starts as the one the restaurant's Google reviews were stored from.
    assert.equal(await tab().getByLabel('Google Maps yorum bağlantısı').inputValue(), GOOGLE_LINK);
    await tab().getByLabel('Yandex Haritalar yorum bağlantısı').fill(YANDEX_LINK);
    await tab().getByRole('button', { name: 'Yorumları Çek' }).click();
    const results = tab().locator('[data-testid="gather-result"]');
    await results.nth(1).waitFor();
    assert.match(await results.nth(0).textContent(), /^Google5 yorum · ⭐ 4\.6 · toplam 312.*…ve 2 yorum daha$/);
    assert.match(await results.nth(1).textContent(), /^Yandex2 yorum · ⭐ 4\.4 · toplam 57/);
    await tab().getByRole('button', { name: 'Google Puanını Kaydet' }).click();
    await tab().getByText('Dış kaynak verileri başarıyla kaydedildi.').waitFor();
    await page.waitForFunction(() => document.querySelector('[data-testid="reviews-tab"]')?.textContent.includes('Google (5)'));
    assert.equal(await chip('Yandex').textContent(), 'Yandex (2)', 'stored once, however often gathered');
    const saved = (await callApi(stack.market.url, 'GET', `/api/vendor/external-reviews/saved?businessId=${restaurantId}&source=google&limit=50`, { token: vendor })).data;
    assert.equal(saved.reviews.length, 5);
    assert.equal(saved.google.rating, 4.6);

    // The links stay while the page is open.
    await page.locator('[data-tab="general"]').click();
    await page.locator('[data-tab="reviews"]').click();
    assert.equal(await tab().getByLabel('Yandex Haritalar yorum bağlantısı').inputValue(), YANDEX_LINK);
    await tab().locator('[data-testid="rating-summary"]').first().waitFor();
    await screenshot(page, 'reviews-gathered-light');
    await page.locator('[data-testid="theme-toggle"]').click();
    await tab().getByRole('button', { name: 'Yorumları Çek' }).click();
    await tab().locator('[data-testid="gather-result"]').nth(1).waitFor();
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="settings-page"]'), [], 'dark');
    await screenshot(page, 'reviews-dark');
    await showList();
    await screenshot(page, 'reviews-list-dark');
    assert.deepEqual(seriousProblems(problems), []);
  });
});
