import { describe, expect, it } from 'vitest';
import { CATEGORY_TREE, checkCategories, initialChoice, normaliseCategory, pickerGroups, readServerTree, toggleCategory } from './categories';

describe('category tree', () => {
  it('has 13 groups and 56 categories in the fixed order', () => {
    expect(CATEGORY_TREE).toHaveLength(69);
    expect(CATEGORY_TREE.filter((c) => !c.parentCategoryId)).toHaveLength(13);
    expect(CATEGORY_TREE[13].categoryId).toBe('restaurant');
  });

  it.each([
    ['Berber', 'barber'],
    ['  BERBER ', 'barber'],
    ['teknik-servis', 'phone_repair'],
    ['tamir', 'phone_repair'],
    ['health', 'health_clinic'],
    ['food_drink', 'food_drink'],
    ['restoran-kafe', 'food_drink'],
    ['pastane', 'cafe'],
    ['restaurant', 'restaurant'],
    ['parking', 'parking_lot'],
    ['otopark', 'parking_lot'], // a group's legacy id, then the group's alias
    ['', null],
    ['nothing-like-this', null],
  ])('normalises %j to %j', (value, expected) => expect(normaliseCategory(value)).toBe(expected));

  it.each([
    [[], undefined, { ok: false, error: 'En az bir kategori seçmelisiniz.' }],
    [['restaurant', 'barber', 'plumbing', 'hotel'], undefined, { ok: false, error: 'En fazla 3 kategori seçebilirsiniz.' }],
    [['food_drink'], undefined, { ok: false, error: 'Geçersiz kategori: food_drink' }],
    [['restaurant', 'cafe'], undefined, { ok: false, error: 'Aynı üst kategoriden yalnızca bir alt kategori seçilebilir.' }],
    [['Berber', 'barber', 'hotel'], 'hotel', { ok: true, categoryIds: ['barber', 'hotel'], primaryCategoryId: 'hotel' }],
    [['restaurant', 'hotel'], 'cafe', { ok: true, categoryIds: ['restaurant', 'hotel'], primaryCategoryId: 'restaurant' }],
  ] as const)('checks %j (primary %j)', (ids, primary, expected) => expect(checkCategories(ids, primary)).toEqual(expected));

  it.each([
    [{ categoryIds: ['barber', 'kasap', 'barber'], primaryCategoryId: 'butcher' }, { categoryIds: ['barber', 'butcher'], primaryCategoryId: 'butcher' }],
    [{ categoryId: 'food_drink' }, { categoryIds: ['food_drink'], primaryCategoryId: 'food_drink' }],
    [{}, { categoryIds: ['restaurant'], primaryCategoryId: 'restaurant' }],
    [{ categoryIds: ['x'], categoryId: 'cafe', primaryCategoryId: 'hotel' }, { categoryIds: ['cafe'], primaryCategoryId: 'cafe' }],
  ])('initial choice of %j', (business, expected) => expect(initialChoice(business)).toEqual(expected));

  it('the picker replaces a pick of the same group, adds others last, and keeps or moves the primary', () => {
    const groups = pickerGroups([]);
    let c = { categoryIds: ['restaurant'], primaryCategoryId: 'restaurant' };
    c = toggleCategory(c, 'barber', groups);
    expect(c).toEqual({ categoryIds: ['restaurant', 'barber'], primaryCategoryId: 'restaurant' });
    c = toggleCategory(c, 'cafe', groups);
    expect(c).toEqual({ categoryIds: ['barber', 'cafe'], primaryCategoryId: 'barber' });
    c = toggleCategory(c, 'barber', groups);
    expect(c).toEqual({ categoryIds: ['cafe'], primaryCategoryId: 'cafe' });
    expect(toggleCategory(c, 'cafe', groups)).toEqual({ categoryIds: [], primaryCategoryId: '' });
  });

  it('uses the server groups when it sends any, else the built-in ones', () => {
    const server = readServerTree([{ _id: 'g1', name: 'Grup' }, { categoryId: 'c1', parentCategoryId: 'g1', name: { tr: 'Bir' } }, { name: 'no id' }]);
    expect(pickerGroups(server).map((g) => [g.group.categoryId, g.categories.map((c) => c.categoryId)])).toEqual([['g1', ['c1']]]);
    const onlyChildren = readServerTree([{ categoryId: 'c1', parentCategoryId: 'g1' }]);
    expect(pickerGroups(onlyChildren)).toHaveLength(13);
  });
});
