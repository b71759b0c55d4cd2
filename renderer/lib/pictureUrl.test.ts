import { describe, expect, it } from 'vitest';
import { PUBLIC_WEB_BASE_URL, resolvePictureUrl } from './pictureUrl';

describe('resolvePictureUrl', () => {
  it.each([
    ['  ', 'http://127.0.0.1:4010', undefined, ''],
    ['/uploads/a/b.png', 'http://127.0.0.1:4010', undefined, 'http://127.0.0.1:4010/uploads/a/b.png'],
    ['uploads/a/b.png', 'http://localhost:8888/', undefined, 'http://localhost:4000/uploads/a/b.png'],
    ['/uploads/a.png', 'http://localhost:8888', 'https://web.example/', 'https://web.example/uploads/a.png'],
    ['http://api.example:8888/uploads/a.png', 'http://api.example:8888', 'https://cdn.example', 'https://cdn.example/uploads/a.png'],
    ['https://other.example/uploads/a.png', 'http://api.example', undefined, 'https://other.example/uploads/a.png'],
    ['https://img.example/x.jpg', 'http://127.0.0.1:4010', undefined, 'https://img.example/x.jpg'],
    ['/uploads/a.png', 'not a url', undefined, `${PUBLIC_WEB_BASE_URL}/uploads/a.png`],
  ])('%j with API %s and web setting %s gives %j', (value, api, setting, expected) => {
    expect(resolvePictureUrl(value, api, setting)).toBe(expected);
  });
});
