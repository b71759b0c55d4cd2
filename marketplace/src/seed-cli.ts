import { systemClock } from './core/clock.js';
import { migrate, openDatabase } from './core/db.js';
import { loadSettings } from './core/settings.js';
import { isEmpty, seedDemo } from './seed.js';

// `npm run seed`: migrates the configured database and fills it with the demo data when it is empty.
const settings = loadSettings(process.env);
const db = openDatabase(settings.databaseFile);
migrate(db);
if (!isEmpty(db)) {
  console.log(`[marketplace] ${settings.databaseFile} already holds data; nothing seeded (delete the file to start over)`);
} else {
  await seedDemo(db, systemClock);
  console.log(`[marketplace] demo data seeded into ${settings.databaseFile}`);
}
db.close();
