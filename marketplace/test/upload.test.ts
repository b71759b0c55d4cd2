import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, snapshot, type TestServer } from './helpers.js';

const PNG = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.from('IHDR-demo-bytes')]);
const JPEG = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.from('jfif-demo')]);

const form = (file: Buffer | null, folder: string | null, name = 'photo.png', type = 'image/png') => {
  const f = new FormData();
  if (file) f.append('file', new Blob([new Uint8Array(file)], { type }), name);
  if (folder !== null) f.append('folder', folder);
  return f;
};

const filesUnder = (dir: string): string[] =>
  fs.existsSync(dir)
    ? fs
        .readdirSync(dir, { recursive: true, withFileTypes: true })
        .filter((e) => e.isFile())
        .map((e) => e.name)
    : [];

describe('uploads', () => {
  let s: TestServer;
  let token: string;
  before(async () => {
    s = await startServer({ settings: { uploadMaxBytes: 64 * 1024 } });
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  test('a picture is stored under the business folder and served back at the returned url', async () => {
    for (const folder of [`biz_${s.ids.restaurant}/products`, 'lezzet-duragi/kadikoy/gallery', `${s.ids.restaurant}/${s.ids.restaurantBranch1}/cover`]) {
      const r = await s.api('POST', '/api/upload', { token, body: form(PNG, folder) });
      assert.equal(r.status, 201, JSON.stringify(r.body));
      assert.ok(r.body.url.startsWith(`${s.base}/uploads/${folder}/`), r.body.url);
      assert.match(r.body.url, /\.png$/);
      const back = await fetch(r.body.url);
      assert.equal(back.status, 200);
      assert.equal(back.headers.get('content-type'), 'image/png');
      assert.equal(back.headers.get('x-content-type-options'), 'nosniff');
      assert.deepEqual(Buffer.from(await back.arrayBuffer()), PNG);
    }
    // The type comes from the bytes, not from the name the client gave.
    const jpeg = await s.api('POST', '/api/upload', { token, body: form(JPEG, `biz_${s.ids.salon}/x`, 'a.png', 'image/png') });
    assert.match(jpeg.body.url, /\.jpg$/);
  });

  test('limits, wrong types and path tricks get a 4xx and store nothing', async () => {
    const own = `biz_${s.ids.restaurant}`;
    const cases: [string, FormData | string, number, string?][] = [
      ['too large', form(Buffer.concat([PNG, Buffer.alloc(65 * 1024)]), `${own}/big`), 413],
      ['HTML named as a picture', form(Buffer.from('<html><script>alert(1)</script>'), `${own}/x`, 'x.png', 'image/png'), 415],
      ['SVG', form(Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"/>'), `${own}/x`, 'x.svg', 'image/svg+xml'), 415],
      ['empty file', form(Buffer.alloc(0), `${own}/x`), 415],
      ['no file', form(null, `${own}/x`), 400],
      ['no folder', form(PNG, null), 400],
      ['climbing out', form(PNG, `${own}/../../etc`), 400],
      ['dot segment', form(PNG, `${own}/./x`), 400],
      ['absolute', form(PNG, `/${own}/x`), 400],
      ['backslashes', form(PNG, `${own}\\..\\x`), 400],
      ['encoded dots', form(PNG, `${own}/%2e%2e/x`), 400],
      ['NUL byte', form(PNG, `${own}/x\u0000y`), 400],
      ['empty segment', form(PNG, `${own}//x`), 400],
      ['too deep', form(PNG, `${own}/a/b/c/d/e/f`), 400],
      ["another vendor's business", form(PNG, `biz_${s.ids.cafe}/x`), 403],
      ["another vendor's slug", form(PNG, 'kahve-kosesi/x'), 403],
      ['no business at all', form(PNG, 'uploads/x'), 403],
      ['JSON instead of a form', JSON.stringify({ folder: own }), 400],
      [
        'two files',
        (() => {
          const f = form(PNG, `${own}/x`);
          f.append('file', new Blob([new Uint8Array(PNG)]), 'b.png');
          return f;
        })(),
        400,
      ],
    ];
    for (const [name, body, status] of cases) {
      const before = snapshot(s.db);
      const files = filesUnder(s.settings.uploadsDir).length;
      const headers = typeof body === 'string' ? { 'content-type': 'application/json' } : undefined;
      const r = await s.api('POST', '/api/upload', { token, body, headers });
      assert.equal(r.status, status, name);
      assert.equal(typeof r.body.error, 'string', name);
      assert.equal(snapshot(s.db), before, name);
      assert.equal(filesUnder(s.settings.uploadsDir).length, files, `${name}: a file was written`);
    }
    assert.ok(!fs.existsSync(path.join(s.settings.dataDir, 'etc')));
  });

  test('uploading needs a signed-in account', async () => {
    const r = await s.api('POST', '/api/upload', { body: form(PNG, `biz_${s.ids.restaurant}/x`) });
    assert.equal(r.status, 401);
  });

  test('stored files cannot be used to reach outside the upload folder', async () => {
    for (const p of ['/uploads/..%2fmarketplace.db', '/uploads/%2e%2e/marketplace.db', '/uploads/../marketplace.db']) {
      const r = await fetch(s.base + p);
      assert.equal(r.status, 404, p);
    }
  });
});
