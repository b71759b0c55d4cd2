import { describe, expect, it } from 'vitest';
import { badgeText } from './NotificationBell';

describe('bell badge', () => {
  it.each([
    [0, null],
    [-1, null],
    [1, '1'],
    [9, '9'],
    [10, '9+'],
    [12, '9+'],
  ])('%d unread → %s', (count, text) => {
    expect(badgeText(count)).toBe(text);
  });
});
