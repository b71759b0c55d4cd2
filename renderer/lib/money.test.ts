import { describe, expect, it } from 'vitest';
import { parseMoney } from './money';

describe('parseMoney', () => {
  it.each([
    ['49,90', 49.9],
    ['49.90', 49.9],
    [' 7,99 ', 7.99],
    ['7', 7],
    ['7,', 7],
    ['0,05', 0.05],
    ['0.1', 0.1],
    ['1250', 1250],
  ])('"%s" reads as %d', (text, amount) => expect(parseMoney(text)).toBe(amount));

  it.each(['', ' ', '-5', '+5', '7,999', '1.250,00', '1,250.00', 'abc', '5 TL', ',5', '1e3', '1234567890'])('"%s" is not an amount', (text) =>
    expect(parseMoney(text)).toBeNull(),
  );
});
