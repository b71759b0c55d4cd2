// The chat exchange once inside the real program: a customer writes, the vendor sees it live with a badge,
// opens it, replies, and the customer gets the reply.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveArtifact } from './lib/harness.mjs';
import { ENTER, Panel, startPanelProgram } from './lib/panel.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-messages-');
});

after(async () => {
  await app?.stop();
});

test('a customer writes, the vendor sees it live, replies, and the customer gets the reply', async () => {
  const { session, market } = app;
  const api = (method, path, options) => callApi(market.url, method, path, options);
  const customer = (await api('POST', '/api/auth/login', { body: { email: DEMO.customer, password: 'demo1234' } })).data.token;
  const vendor = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
  const restaurant = (await api('GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;

  const panel = new Panel(session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="mesajlar"]');
  await panel.until('the open conversation', '[data-testid="message"]');

  const started = await api('POST', '/api/chat/conversations', {
    token: customer,
    body: { businessId: restaurant, text: 'Masaüstünden merhaba' },
  });
  assert.equal(started.status, 201);
  const id = started.data.conversation._id;
  const row = `[data-testid="conversation-row"][data-conversation-id="${id}"]`;
  await panel.until('the live message in the list', row, 'Masaüstünden merhaba');

  await panel.click(row);
  await panel.until('the conversation', '[data-testid="message"]', 'Masaüstünden merhaba');
  await panel.type('[data-testid="composer"]', 'Hoş geldiniz' + ENTER);
  await panel.until('the reply', '[data-testid="message"][data-own="true"]', 'Hoş geldiniz');
  saveArtifact('desktop-messages.png', Buffer.from(await session.get('/screenshot'), 'base64'));

  const messages = (await api('GET', `/api/chat/conversations/${id}/messages?limit=50`, { token: customer })).data.messages;
  assert.equal(messages.at(-1).text, 'Hoş geldiniz');
  assert.equal(await panel.count(`${row} [data-testid="unread-badge"]`), 0, 'the open conversation is read');
});
