import { createApp } from './app.js';
import { systemClock } from './core/clock.js';
import { migrate, openDatabase } from './core/db.js';
import { DOWNLOADS_PATH, SettingsError, loadSettings } from './core/settings.js';
import { isEmpty, seedDemo } from './seed.js';
import { deleteExpiredSessions } from './resources/auth/queries.js';

async function main(): Promise<void> {
  let settings;
  try {
    settings = loadSettings(process.env);
  } catch (e) {
    if (e instanceof SettingsError) {
      console.error(`[marketplace] ${e.message}`);
      process.exit(2);
    }
    throw e;
  }
  const db = openDatabase(settings.databaseFile);
  const applied = migrate(db);
  if (applied.length) console.log(`[marketplace] migrations applied: ${applied.join(', ')}`);
  if (settings.seed && isEmpty(db)) {
    await seedDemo(db, systemClock);
    console.log('[marketplace] demo data seeded (accounts in marketplace/README.md)');
  }
  const { server, close } = createApp({ db, clock: systemClock, settings });
  server.on('error', (err) => {
    console.error(`[marketplace] cannot listen on ${settings.host}:${settings.port}: ${err.message}`);
    process.exit(1);
  });
  server.listen(settings.port, settings.host, () => {
    const addr = server.address();
    const port = typeof addr === 'object' && addr ? addr.port : settings.port;
    console.log(`[marketplace] listening on http://${settings.host}:${port} (data: ${settings.dataDir})`);
    console.log(`[marketplace] download folder ${settings.downloadsDir} served at ${DOWNLOADS_PATH}`);
  });
  // Expired tokens and sign-in bridges are useless rows; clear them now and then.
  const sweep = setInterval(() => deleteExpiredSessions(db, systemClock.now().toISOString()), 10 * 60_000);
  sweep.unref();

  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    clearInterval(sweep);
    await close();
    db.close();
    process.exit(0);
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((err: unknown) => {
  console.error(`[marketplace] cannot start: ${err instanceof Error ? err.message : String(err)}`);
  process.exit(1);
});
