import { afterEach, describe, expect, it } from 'vitest';
import { resolvePictureUrl } from './pictureUrl';

afterEach(() => {
  delete window.__QUELTO_ENV__;
});

describe('resolvePictureUrl', () => {
  it.each([
    ['  ', 'http://127.0.0.1:4010', ''],
    ['/uploads/a/b.png', 'http://127.0.0.1:4010/', 'http://127.0.0.1:4010/uploads/a/b.png'],
    ['uploads/a.png', 'http://localhost:8888', 'http://localhost:4000/uploads/a.png'],
    ['http://127.0.0.1:8888/uploads/a.png', 'http://127.0.0.1:8888', 'http://127.0.0.1:4000/uploads/a.png'],
    ['https://cdn.example/uploads/a.png', 'http://127.0.0.1:4010', 'https://cdn.example/uploads/a.png'],
    ['/uploads/a.png', 'not a url', 'https://quelto.example/uploads/a.png'],
  ])('%j with the API at %j', (value, api, expected) => expect(resolvePictureUrl(value, api)).toBe(expected));

  it('the web base setting wins for uploads on the API host', () => {
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_WEB_BASE_URL: 'https://web.example/' };
    expect(resolvePictureUrl('/uploads/x.png', 'http://127.0.0.1:4010')).toBe('https://web.example/uploads/x.png');
    expect(resolvePictureUrl('http://127.0.0.1:4010/uploads/x.png?v=1', 'http://127.0.0.1:4010')).toBe('https://web.example/uploads/x.png?v=1');
  });
});
