import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import api from './api';
import { forgetSharedAnswers, getShared, lastShared } from './sharedAnswers';
import { useAppStore } from '@/store/appStore';
import { sendJson, startServer, type TestServer } from '@/test/httpServer';

let server: TestServer;
// The record the server holds; its version is the ETag.
let record = { name: 'A', version: 1 };
let hold: Promise<void> | null = null;

beforeAll(async () => {
  server = await startServer(async (req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/record') {
      if (hold) await hold;
      const etag = `"v${record.version}"`;
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, { ETag: etag });
        return void res.end();
      }
      res.setHeader('ETag', etag);
      return sendJson(res, 200, record);
    }
    if (path === '/api/rename') {
      record = { name: JSON.parse(req.body).name, version: record.version + 1 };
      return sendJson(res, 200, { ok: true });
    }
    return sendJson(res, 404, { error: 'no' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  record = { name: 'A', version: 1 };
  hold = null;
  server.requests.length = 0;
  forgetSharedAnswers();
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', user: { _id: 'u1', role: 'vendor' }, isAuthenticated: true });
});

describe('shared answers', () => {
  it('revalidates with the ETag: a 304 gives back the same object, a change the new answer', async () => {
    expect(lastShared('/api/record')).toBeUndefined();
    const first = await getShared<typeof record>('/api/record');
    expect(first.name).toBe('A');
    const again = await getShared('/api/record');
    expect(again).toBe(first);
    expect(server.calls('/api/record').map((r) => r.headers['if-none-match'])).toEqual([undefined, '"v1"']);

    record = { name: 'B', version: 2 };
    const changed = await getShared<typeof record>('/api/record');
    expect(changed.name).toBe('B');
    expect(lastShared('/api/record')).toBe(changed);
  });

  it("the panel's own write drops what it kept, and an answer that crossed the write is not kept", async () => {
    await getShared('/api/record');
    let release!: () => void;
    hold = new Promise((r) => (release = r));
    const crossing = getShared<typeof record>('/api/record');
    await api.post('/api/rename', { name: 'C' });
    expect(lastShared('/api/record')).toBeUndefined();
    hold = null;
    release();
    await crossing;
    expect(lastShared('/api/record')).toBeUndefined();
    expect((await getShared<typeof record>('/api/record')).name).toBe('C');
  });

  it('signing out or in as another account forgets everything', async () => {
    await getShared('/api/record');
    useAppStore.setState({ user: { _id: 'u2', role: 'vendor' } });
    expect(lastShared('/api/record')).toBeUndefined();
    await getShared('/api/record');
    useAppStore.getState().logout();
    expect(lastShared('/api/record')).toBeUndefined();
  });
});
