// What the browser benchmarks share: their numeric command-line options and how they print figures.

/** `--name N` from the command line, between 1 and `max`; `def` when absent or not a number. */
export const arg = (name, def, max = 1000) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Math.max(1, Math.min(max, Number(process.argv[i + 1]) || def)) : def;
};

/** The p-th percentile (nearest rank below) of a list of numbers. */
export const pct = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

export const ms = (v) => `${v.toFixed(1)} ms`;
