import { describe, expect, it } from 'vitest';
import { availableModules, isModuleActive, moduleLabel, platformOffers } from './modules';

const none = () => undefined;

describe('module availability', () => {
  it.each([
    ['hotel', ['rooms', 'housekeeping', 'roomCharge']],
    ['market', ['pos']],
    ['taxi_station', []],
    ['unknown', []],
    [null, []],
  ])('type %j offers %j by default', (type, expected) => expect(availableModules(type, none)).toEqual(expected));

  it.each([
    ['true', true],
    ['1', true],
    ['yes', false],
    ['false', false],
  ])('a platform setting of %j offers the module: %s', (value, expected) => expect(platformOffers('valet', () => value)).toBe(expected));

  it('active needs the platform, the type and the switch', () => {
    expect(isModuleActive('rooms', 'hotel', { rooms: true }, none)).toBe(true);
    expect(isModuleActive('valet', 'hotel', { valet: true }, none)).toBe(false);
    expect(isModuleActive('rooms', 'restaurant', { rooms: true }, none)).toBe(false);
    expect(isModuleActive('rooms', 'hotel', {}, none)).toBe(false);
    expect(moduleLabel('pos')).toBe('POS / Adisyon');
    expect(moduleLabel('rides')).toBe('rides');
  });
});
