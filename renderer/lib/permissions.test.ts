import { describe, expect, it } from 'vitest';
import { allows, refusalReason, type WriteFamily } from './permissions';

describe('what a role offers', () => {
  it.each<[string, string[] | null, WriteFamily, boolean]>([
    ['unknown permissions leave it to the server', null, 'business', true],
    ['view only', [], 'daily', false],
    ['branch products: its catalog', ['daily', 'branchCatalog'], 'branchCatalog', true],
    ['branch products: not the shared catalog', ['daily', 'branchCatalog'], 'sharedCatalog', false],
  ])('%s', (_label, permissions, family, expected) => {
    expect(allows(permissions, family)).toBe(expected);
  });

  it.each<[string | null, string[] | null, WriteFamily, string, string]>([
    ['readonly', [], 'daily', 'tr', 'Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")'],
    ['custom', [], 'branchSettings', 'en', 'Your role allows viewing only ("Custom")'],
    ['products_branch_only', ['daily', 'branchCatalog'], 'sharedCatalog', 'tr', '"Şube Ürünleri" yetkisi ortak kataloğu ve kategorileri değiştirmeye izin vermiyor'],
    ['full', ['daily'], 'business', 'az', 'Bu əməliyyat yalnız biznes sahibi və idarəçiləri üçündür'],
  ])('the reason for %s (%s) on %s in %s', (role, permissions, family, language, text) => {
    expect(refusalReason(role, permissions, family, language)).toBe(text);
  });
});
