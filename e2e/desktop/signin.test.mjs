// Signing in inside the real program against the real local marketplace: the shell holds the session
// across a reload of the page, and a restart of the program signs the user out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session, saveArtifact } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-signin-');
});

after(async () => {
  await app?.stop();
});

test('sign in, reload and stay signed in; restart and be signed out', async () => {
  let session = app.session;
  await new Panel(session).signIn(DEMO.vendor, 'Lezzet Durağı');
  saveArtifact('desktop-dashboard.png', Buffer.from(await session.get('/screenshot'), 'base64'));
  const held = await session.invoke('auth_get');
  assert.equal(held.ok?.user?.email, DEMO.vendor, 'the shell holds the signed-in session');

  await session.reload();
  await new Panel(session).until('the dashboard after a reload', '[data-testid="dashboard-title"]', 'Lezzet Durağı');

  await session.delete();
  session = app.session = await Session.create(app.driver);
  const panel = new Panel(session);
  await panel.until('the landing screen after a restart', '[data-screen="landing"]');
  assert.equal(await panel.shows('[data-frame="workspace"]'), false);
  assert.deepEqual(await session.invoke('auth_get'), { ok: null });
});
