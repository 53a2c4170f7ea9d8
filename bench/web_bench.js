// The browser and node build against the native program: a Go of 10^6
// Lorenz steps (Runge-Kutta, step 0.001, 100 jumps per plot), of the
// built-in and of the same system typed as formulas (made as WebAssembly at
// run time), in the page (core in a Web Worker; the main-thread fallback
// shown too), under node and natively, interleaved and repeated; the page's
// first frame after load from a local server; the page's files gzipped.
// Prints the ratios and their spread (targets: page <= 1.3, node <= 1.25
// times native for the built-in, 1.5 for the typed; first frame <= 300 ms;
// files < 400 KB gzipped). After `make build web`:
//   node --no-experimental-fetch bench/web_bench.js [ROUNDS]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { launchChromium } = require('../tests/web/chromium');
const { createServer } = require('../graphics/kernel/platform/web/serve');

const ROOT = path.resolve(__dirname, '..');
const WEB = path.join(ROOT, 'build-web');
const ROUNDS = Number(process.argv[2]) || 7;
const GOS = 20;   // Gos per measured run
const RUN = 'S0.001\nT\n1000\nJ100\n';
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'kalivo-web-bench-'));

// The keys that make an equation current: the built-in Lorenz, or the same
// system typed under name (Ad/DelEqn, then New), the run settings after.
function setupKeys(typed, name) {
  if (!typed)
    return 'D3\nElorenz\n' + RUN;
  const add = `a\n${name}\n1\n3\n3\ns\n10\nr\n28\nb\n2.666667\n0\n` +
              's*(x2-x1)\nr*x1-x3*x1-x2\nx2*x1-b*x3\n';
  return 'UA' + add + 'N' + `D3\nE${name}\n` + RUN;
}

// Seconds of one Go in a whole run of the program: a run with GOS Gos less
// a run with the set-up alone, divided by GOS. Each run starts from a fresh
// copy of files/, as the typed set-up adds to the library.
function programGo(command, args, typed) {
  const time = (keys) => {
    fs.rmSync(path.join(TMP, 'files'), { recursive: true, force: true });
    fs.cpSync(path.join(ROOT, 'files'), path.join(TMP, 'files'), { recursive: true });
    const file = path.join(TMP, 'keys.txt');
    fs.writeFileSync(file, keys);
    const start = process.hrtime.bigint();
    execFileSync(command, args.concat(['--keys', file]), { cwd: TMP, stdio: 'ignore' });
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const setup = time(setupKeys(typed, 'lorenz2'));
  return (time(setupKeys(typed, 'lorenz2') + 'G'.repeat(GOS)) - setup) / GOS;
}

// Seconds of each Go in the page, from the key to the program waiting again.
// The page keeps user equations across visits: each typed visit adds its
// own name.
async function pageGos(browser, url, keys) {
  const page = await openPage(browser, url);
  // The page says when the program waits for a key again (kalivo.whenIdle).
  const script = `(async () => {
    const codes = (keys) => Array.from(keys).map((c) => c === '\\n' ? 13 : c.charCodeAt(0));
    await kalivo.whenIdle();
    for (const c of codes(${JSON.stringify(keys)})) { kalivo.type([c]); await kalivo.whenIdle(); }
    const times = [];
    for (let i = 0; i < ${GOS}; i++) {
      const start = performance.now();
      kalivo.type([71]);
      await kalivo.whenIdle();
      times.push((performance.now() - start) / 1000);
    }
    return { times, mode: kalivo.mode };
  })()`;
  const result = await page.evaluate(script);
  await page.send('Page.close');
  return result.times.reduce((a, b) => a + b) / result.times.length;
}

async function firstFrame(browser, url) {
  const page = await openPage(browser, url);
  const ms = await page.evaluate('kalivo.firstFrame');
  await page.send('Page.close');
  return ms;
}

// A page at url once its script has chosen where the program runs.
async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.send('Page.enable');
  const loaded = page.once('Page.loadEventFired');
  await page.send('Page.navigate', { url });
  await loaded;
  await page.evaluate('kalivo.started');
  return page;
}

const median = (v) => { const s = v.slice().sort((a, b) => a - b); return s[s.length >> 1]; };
const spread = (v) => `median ${median(v).toFixed(3)}, min ${Math.min(...v).toFixed(3)}, max ${Math.max(...v).toFixed(3)}`;

function gzipped(files) {
  return files.reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(WEB, f)), { level: 9 }).length, 0);
}

(async () => {
  const servers = [createServer(WEB, true), createServer(WEB, false)];
  await Promise.all(servers.map((s) => new Promise((r) => s.listen(0, '127.0.0.1', r))));
  const [isolated, plain] = servers.map((s) => `http://127.0.0.1:${s.address().port}/kalivo.html`);
  const browser = await launchChromium();
  const node = process.execPath;
  const r = { native: [], node: [], worker: [], main: [], frame: [] };
  const t = { native: [], node: [], worker: [], main: [] };
  try {
    for (let i = 0; i < ROUNDS; i++) {
      for (const [typed, into] of [[false, r], [true, t]]) {
        const native = programGo(path.join(ROOT, 'build/kalivo'), [], typed);
        const keys = setupKeys(typed, `typed${String.fromCharCode(97 + i)}`);
        into.native.push(native);
        into.node.push(programGo(node, ['--no-experimental-fetch', path.join(WEB, 'kalivo.js')], typed) / native);
        into.worker.push(await pageGos(browser, isolated, keys) / native);
        into.main.push(await pageGos(browser, plain, keys) / native);
      }
      r.frame.push(await firstFrame(browser, isolated));
    }
  } finally {
    await browser.close();
    servers.forEach((s) => s.close());
    fs.rmSync(TMP, { recursive: true, force: true });
  }
  const common = ['kalivo.html', 'kalivo-keys.js', 'kalivo-page.js'];
  const workerFiles = common.concat(['kalivo-boot.js', 'kalivo-worker.js', 'kalivo-worker.wasm', 'kalivo-worker.data']);
  const mainFiles = common.concat(['kalivo-main.js', 'kalivo-main.wasm', 'kalivo-main.data']);
  console.log(`${ROUNDS} rounds, each a mean over ${GOS} Gos of 10^6 Lorenz steps`);
  console.log(`native Go, seconds:                  ${spread(r.native)}`);
  console.log(`page (Web Worker) / native:          ${spread(r.worker)} (target <= 1.3)`);
  console.log(`page (main thread, ASYNCIFY) / native: ${spread(r.main)} (fallback, no target)`);
  console.log(`node / native:                       ${spread(r.node)} (target <= 1.25)`);
  console.log(`typed Lorenz: native Go, seconds:    ${spread(t.native)}`);
  console.log(`typed, page (Web Worker) / native:   ${spread(t.worker)} (target <= 1.5)`);
  console.log(`typed, page (main thread) / native:  ${spread(t.main)} (fallback, no target)`);
  console.log(`typed, node / native:                ${spread(t.node)} (target <= 1.5)`);
  console.log(`first frame after load, ms:          ${spread(r.frame)} (target <= 300)`);
  console.log(`page files gzipped, KB: Web Worker visit ${(gzipped(workerFiles) / 1024).toFixed(1)}, ` +
              `main-thread visit ${(gzipped(mainFiles) / 1024).toFixed(1)} (target < 400)`);
  process.exit(0);
})().catch((e) => { console.error(e); process.exit(1); });
