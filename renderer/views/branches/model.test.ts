import { describe, expect, test } from 'vitest';
import tr from '@/i18n/tr';
import { branchItems, byBranch, categoryUnion, managerName, matchesManager, packagesOf, roleLabel, sharedPackages, withCategory } from './model';

const tb = tr.subeler;

describe('branches page rules', () => {
  test.each([
    ['a numeric shared id tied by its text', [{ id: 7, name: 'Ayran' }], ['7'], [{ id: 'a', name: 'Kola' }], [['7', true], ['a', false]]],
    ['an own copy with the shared id shows once, as shared', [{ id: 's1' }], ['s1'], [{ id: 's1' }, { id: 'b' }], [['s1', true], ['b', false]]],
    ['shared entries not tied to the branch are left out', [{ id: 's1' }, { id: 's2' }], ['s2'], undefined, [['s2', true]]],
    ['no ties', [{ id: 's1' }], undefined, [{ _id: 'x' }], [['x', false]]],
  ])('branch list: %s', (_name, shared, ties, own, expected) => {
    expect(branchItems(shared, ties, own).map((r) => [String(r.item.id ?? r.item._id), r.shared])).toEqual(expected);
  });

  test.each([
    [['Tatlı'], ' tatlı ', ['Tatlı', 'tatlı']],
    [['Tatlı'], 'Tatlı', null],
    [[], '   ', null],
    [[], ' İçecek ', ['İçecek']],
  ])('adding a category to %j: %j', (list, name, expected) => {
    expect(withCategory(list, name)).toEqual(expected);
  });

  test('categories are the union of the three lists without duplicates', () => {
    expect(categoryUnion({ customCategories: ['A', 'B'], customProductCategories: ['B', 'C', 3], customServiceCategories: 'x' })).toEqual(['A', 'B', 'C']);
    expect(categoryUnion(null)).toEqual([]);
  });

  test.each([
    [{ name: 'Ayşe Yılmaz', email: 'ayse@ornek.com' }, 'YILMAZ', false],
    [{ name: 'Ayşe Yılmaz', email: 'ayse@ornek.com' }, 'yılmaz', true],
    [{ email: 'Mehmet@Ornek.com' }, 'mehmet', true],
    [{ phone: '0555' }, '0555', false],
  ])('manager %j matches %j: %s', (m, text, expected) => {
    expect(matchesManager(m, text)).toBe(expected);
  });

  test.each([
    [{ name: 'Ali', email: 'a@x' }, 'Ali'],
    [{ email: 'a@x', phone: '1' }, 'a@x'],
    [{ phone: '0555' }, '0555'],
    [{}, tb.unknown],
  ])('manager name of %j', (m, expected) => expect(managerName(tb, m)).toBe(expected));

  test.each([
    ['products_full', tb.roleProductManager],
    ['custom', tb.roleCustom],
    ['owner', 'owner'],
    [undefined, tb.managersTab],
  ])('role label of %s', (role, expected) => expect(roleLabel(tb, role)).toBe(expected));

  test('packages: shared ones have no branch, a branch has its own', () => {
    const list = [{ id: '1' }, { id: '2', branchId: 'b1' }, { id: '3', branchId: null }, { id: '4', branchId: 'b2' }];
    expect(sharedPackages(list).map((p) => p.id)).toEqual(['1', '3']);
    expect(packagesOf(list, 'b1').map((p) => p.id)).toEqual(['2']);
    expect(byBranch([{ branchId: 9, productIds: ['x'] }, null], 'productIds')).toEqual({ '9': ['x'] });
  });
});
