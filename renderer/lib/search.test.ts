import { describe, expect, it } from 'vitest';
import { foldForSearch, keyHas, searchKey } from './search';

describe('Turkish search keys', () => {
  it.each([
    ['İSKENDER', 'iskender', true],
    ['Iğdır', 'İĞDIR', true],
    ['Iğdır', 'igdir', false],
    ['ıspanak', 'ISPANAK', true],
    ['ÇORBA', 'çorba', true],
    ['Şalgam', 'SALGAM', false],
    ['Künefe 12', 'NEFE 1', true],
  ])('%s holds %s: %s', (field, typed, found) => {
    expect(keyHas(searchKey(field), foldForSearch(typed))).toBe(found);
  });

  it('a search matches inside one field, never across two', () => {
    const key = searchKey('Ayran', '8690000000001', undefined, 'İçecekler');
    expect(keyHas(key, foldForSearch('ran'))).toBe(true);
    expect(keyHas(key, foldForSearch('içecek'))).toBe(true);
    expect(keyHas(key, foldForSearch('ran8690'))).toBe(false);
    expect(keyHas(key, '')).toBe(true);
  });
});
