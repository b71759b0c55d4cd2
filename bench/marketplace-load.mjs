#!/usr/bin/env node
// Load check of the local marketplace: starts the server (its own process, a temporary database with the
// demo data, loopback only), lets many concurrent clients sign in and then load the dashboard and the
// lists the workspace loads, and prints throughput and p50/p99 latency per request kind.
// Bounded: a fixed number of rounds per client and a hard time limit; it stops the server itself.
//
//   node bench/marketplace-load.mjs [--clients 40] [--rounds 25] [--limit-s 90]
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const args = Object.fromEntries(
  process.argv
    .slice(2)
    .reduce(
      (acc, a, i, all) =>
        a.startsWith("--") ? [...acc, [a.slice(2), all[i + 1]]] : acc,
      [],
    ),
);
const CLIENTS = Math.min(200, Number(args.clients ?? 40));
const ROUNDS = Math.min(1000, Number(args.rounds ?? 25));
const LIMIT_MS = Math.min(300, Number(args["limit-s"] ?? 90)) * 1000;
const ACCOUNTS = [
  "vendor@demo.local",
  "vendor2@demo.local",
  "branch@demo.local",
];

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "mp-bench-"));

const freePort = () =>
  new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });

const port = await freePort();
const base = `http://127.0.0.1:${port}`;
const server = spawn(process.execPath, ["--import", "tsx", "src/main.ts"], {
  cwd: path.join(root, "marketplace"),
  env: {
    ...process.env,
    MARKETPLACE_PORT: String(port),
    MARKETPLACE_DATA_DIR: dataDir,
    MARKETPLACE_SEED: "1",
    // Every client signs in at once: let them all wait for a password check instead of getting 429.
    MARKETPLACE_PASSWORD_QUEUE: "1000",
  },
  stdio: ["ignore", "ignore", "inherit"],
});

let stopped = false;
const stop = (code) => {
  if (stopped) return;
  stopped = true;
  server.kill("SIGTERM");
  fs.rmSync(dataDir, { recursive: true, force: true });
  process.exit(code);
};
const hardStop = setTimeout(() => {
  console.error(`time limit of ${LIMIT_MS / 1000} s reached; stopping`);
  stop(1);
}, LIMIT_MS);
process.on("SIGINT", () => stop(130));

// Wait for the server (it migrates and seeds first).
const readyBy = Date.now() + 60_000;
for (;;) {
  try {
    if ((await fetch(`${base}/api/health`)).ok) break;
  } catch {
    /* not up yet */
  }
  if (Date.now() > readyBy) {
    console.error("server did not start");
    stop(1);
  }
  await new Promise((r) => setTimeout(r, 200));
}

const samples = new Map(); // kind -> [ms]
let failures = 0;
async function timed(kind, url, init) {
  const t0 = performance.now();
  const res = await fetch(base + url, init);
  const body = await res.json().catch(() => null);
  const ms = performance.now() - t0;
  if (!samples.has(kind)) samples.set(kind, []);
  samples.get(kind).push(ms);
  if (!res.ok) failures++;
  return body;
}

// Phase 1: every client signs in at once (password hashing is the expensive part).
const signIn = (i) =>
  timed("sign-in", "/api/auth/login", {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({
      email: ACCOUNTS[i % ACCOUNTS.length],
      password: "demo1234",
    }),
  });

// Phase 2: each client loads what the workspace loads, five requests at a time, round after round.
async function client(login) {
  const headers = {
    authorization: `Bearer ${login.token}`,
    "accept-language": "tr",
  };
  const { businesses } = await timed("businesses", "/api/vendor/businesses", {
    headers,
  });
  const id = encodeURIComponent(businesses[0].id);
  for (let r = 0; r < ROUNDS; r++) {
    await Promise.all([
      timed("dashboard", `/api/vendor/dashboard?businessId=${id}`, { headers }),
      timed("businesses", "/api/vendor/businesses", { headers }),
      timed("subscription", `/api/vendor/subscription?businessId=${id}`, {
        headers,
      }),
      timed("notifications", "/api/user/notifications?limit=20", { headers }),
      timed("orders", `/api/vendor/orders?businessId=${id}`, { headers }),
    ]);
  }
}

const loadAtStart = os.loadavg()[0].toFixed(1);
const t1 = performance.now();
const logins = await Promise.all(
  Array.from({ length: CLIENTS }, (_, i) => signIn(i)),
);
const signInSeconds = (performance.now() - t1) / 1000;
const t2 = performance.now();
await Promise.all(logins.map((l) => client(l)));
const seconds = (performance.now() - t2) / 1000;
clearTimeout(hardStop);

const pct = (sorted, p) =>
  sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
let total = 0;
let signIns = 0;
console.log(
  `marketplace load: ${CLIENTS} clients x ${ROUNDS} rounds, ${os.cpus().length} cores, Node ${process.version}, load average at start ${loadAtStart}`,
);
console.log("kind            count    p50 ms    p99 ms");
for (const [kind, list] of samples) {
  const sorted = [...list].sort((a, b) => a - b);
  if (kind === "sign-in") signIns = list.length;
  else total += list.length;
  console.log(
    `${kind.padEnd(14)} ${String(list.length).padStart(6)} ${pct(sorted, 50).toFixed(1).padStart(9)} ${pct(sorted, 99).toFixed(1).padStart(9)}`,
  );
}
const all = [...samples.entries()]
  .filter(([k]) => k !== "sign-in")
  .flatMap(([, v]) => v)
  .sort((a, b) => a - b);
console.log(
  `all but sign-in ${String(total).padStart(5)} ${pct(all, 50).toFixed(1).padStart(9)} ${pct(all, 99).toFixed(1).padStart(9)}`,
);
console.log(
  `sign-in: ${signIns} in ${signInSeconds.toFixed(1)} s (${(signIns / signInSeconds).toFixed(1)}/s, all at once)`,
);
console.log(
  `workspace loads: ${(total / seconds).toFixed(0)} requests/s over ${seconds.toFixed(1)} s; failed requests: ${failures}`,
);
stop(failures ? 1 : 0);
