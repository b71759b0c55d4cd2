// Start-up and memory of the desktop program next to a minimal WebKitGTK program, measured in the same run
// under one virtual X server, alternating, medians of N runs. The minimal program runs twice: on the same
// export as the program (served from its own scheme), which separates the shell's own overhead from the
// page's cost, and on a one-line page, the floor. On a machine without a GPU the program has WebKit paint with
// the CPU; the minimal program on the same export is then told to paint the same way, so the overhead
// compares like with like, while the floor keeps WebKit's defaults.
//   node bench/desktop-bench.mjs <program> <minimal program> <export folder> [runs]
// Start-up: process start to the first frame drawn after the page committed (both programs report it).
// Memory: total PSS of the process and all its descendants (web and network processes), the peak over
// the first 4 s after the first frame, and the value at the end of that time.
import { readFileSync, readdirSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { start, startDisplay, tempHome, sleep } from '../e2e/desktop/lib/harness.mjs';

const [program, minimal, exportDir, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
if (!program || !minimal || !exportDir) {
  console.error('usage: node bench/desktop-bench.mjs <program> <minimal program> <export folder> [runs]');
  process.exit(2);
}

function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {}
  }
  const all = [root];
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
  return all;
}

function pssKiB(root) {
  let total = 0;
  for (const pid of descendants(root)) {
    try {
      const m = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
      if (m) total += Number(m[1]);
    } catch {}
  }
  return total;
}

async function measure(binary, display, args = [], env = {}) {
  const home = tempHome('quelto-bench-');
  const t0 = performance.now();
  const proc = start(binary, args, { env: { ...process.env, ...home.env, ...env, DISPLAY: display, G_MESSAGES_DEBUG: 'quelto' } });
  let firstFrame, loadFinished;
  const deadline = t0 + 30000;
  while (!(firstFrame && loadFinished) && performance.now() < deadline) {
    if (!firstFrame && proc.output.includes('page: first frame')) firstFrame = performance.now() - t0;
    if (!loadFinished && proc.output.includes('page: load finished')) loadFinished = performance.now() - t0;
    await sleep(5);
  }
  let peak = 0, settled = 0;
  for (let i = 0; i < 20; i++) {
    settled = pssKiB(proc.child.pid);
    peak = Math.max(peak, settled);
    await sleep(200);
  }
  const cpuPainting = proc.output.includes('painting: with the CPU');
  await proc.stop();
  home.remove();
  return { firstFrame, loadFinished, peak, settled, cpuPainting };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const display = await startDisplay();
const results = { program: [], sameExport: [], minimal: [] };
try {
  for (let i = 0; i < runs; i++) {
    const own = await measure(program, display.display);
    results.program.push(own);
    const painting = own.cpuPainting ? { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' } : {};
    results.sameExport.push(await measure(minimal, display.display, [exportDir], painting));
    results.minimal.push(await measure(minimal, display.display));
  }
} finally {
  await display.stop();
}

const rows = [
  ['start to first frame (ms)', 'firstFrame', 1],
  ['start to load finished (ms)', 'loadFinished', 1],
  ['peak PSS, all processes (MiB)', 'peak', 1024],
  ['PSS after 4 s (MiB)', 'settled', 1024],
];
const painted = results.program.some((r) => r.cpuPainting) ? 'the program and the minimal one on its export paint with the CPU' : 'WebKit paints as it chooses';
console.log(`runs: ${runs} each, medians; ${painted}; the floor keeps WebKit's defaults`);
console.log(['measure', 'quelto-voska', 'minimal, same export', 'minimal, one line', 'shell overhead', 'against the floor'].join(' | '));
for (const [label, key, div] of rows) {
  const [a, b, c] = ['program', 'sameExport', 'minimal'].map((k) => median(results[k].map((r) => r[key])) / div);
  console.log([label, a.toFixed(0), b.toFixed(0), c.toFixed(0), `${(a / b).toFixed(2)}x`, `${(a / c).toFixed(2)}x`].join(' | '));
}
// WebKit holds a page's first frame back until it judges the page visually non-empty; a page showing only its
// loader sometimes misses that until its first screen is drawn, after the load. Such runs weigh on the medians.
// (The one-line page has nothing to load, so its first frame always follows.)
const late = ['program', 'sameExport', 'minimal'].map((k) => `${results[k].filter((r) => r.firstFrame > r.loadFinished).length}/${runs}`);
console.log(['runs whose first frame came after load finished', ...late].join(' | '));
