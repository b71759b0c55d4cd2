#!/usr/bin/env node
// Sign-in flood: what a burst of wrong sign-ins (a hostile page or script hammering the local server) does to an
// unrelated request. Starts the marketplace (its own process, temporary data, demo accounts), then per round sends
// N wrong sign-ins at once and, while they run, times one GET of the download folder. Prints the download's
// time and the sign-in answers by status per round. On demand only; never pass/fail.
//
//   node bench/signin-flood.mjs [--burst 200] [--rounds 3]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const arg = (name, def) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : def;
};
const BURST = Math.min(1000, arg("burst", 200));
const ROUNDS = Math.min(20, arg("rounds", 3));

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "mp-flood-"));
fs.mkdirSync(path.join(dataDir, "downloads"), { recursive: true });
fs.writeFileSync(path.join(dataDir, "downloads", "latest.json"), '{"version":"1.0.12"}');

const server = spawn(process.execPath, ["--import", "tsx", "src/main.ts"], {
  cwd: path.join(root, "marketplace"),
  env: { ...process.env, MARKETPLACE_PORT: "0", MARKETPLACE_DATA_DIR: dataDir, MARKETPLACE_SEED: "1" },
  stdio: ["ignore", "pipe", "inherit"],
});
const stop = () => {
  server.kill("SIGTERM");
  fs.rmSync(dataDir, { recursive: true, force: true });
};

try {
  const base = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("marketplace did not start")), 60_000);
    server.stdout.on("data", (d) => {
      out += d;
      const m = /listening on (\S+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
  console.log(`sign-in flood: ${BURST} wrong sign-ins per round, ${ROUNDS} rounds, ${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(2)}`);
  for (let round = 1; round <= ROUNDS; round++) {
    const burst = Array.from({ length: BURST }, (_, i) =>
      fetch(`${base}/api/auth/login`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ email: `flood${round}-${i}@example.com`, password: "wrong" }),
      }).then((r) => r.status, () => "network"),
    );
    await new Promise((r) => setTimeout(r, 50));
    const t0 = performance.now();
    await (await fetch(`${base}/downloads/voska/latest.json`)).text();
    const ms = performance.now() - t0;
    const counts = {};
    for (const status of await Promise.all(burst)) counts[status] = (counts[status] ?? 0) + 1;
    console.log(`round ${round}: download ${ms.toFixed(0)} ms; sign-in answers ${JSON.stringify(counts)}`);
  }
} finally {
  stop();
}
