/**
 * Reads a lira amount as a vendor types it: digits with at most two decimals after a comma or a point ("49,90",
 * "49.90", "7"). Null when the text is not such an amount (a sign, letters, a third decimal, "1.250,00"): such a
 * text is refused, never guessed at. The result is rounded to whole kuruş.
 */
export function parseMoney(text: string): number | null {
  const t = text.trim();
  if (!/^\d{1,9}([.,]\d{0,2})?$/.test(t)) return null;
  return Math.round(Number(t.replace(',', '.')) * 100) / 100;
}
