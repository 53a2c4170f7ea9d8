// The browser build in headless chromium, both ways it runs: served with the
// isolation headers (core in a Web Worker) and without (main thread). Each
// key script is read by the program's own parser (build/key_script_codes)
// and typed as real key events, a key at a time once the program waits for
// one (after <Busy>, the next key goes in while the computation runs, as
// Escape during a Go); the canvas must then equal, pixel for pixel, the
// native program's screenshot after the same script. Clicks and drags
// (<Click X Y>, <Drag ...>) are real mouse events on the canvas. Also: the
// page around the program: what it says while loading and when the core
// cannot start, handled keys kept from the browser, every screen pixel
// shown at any size and zoom, a phone's taps, soft keyboard and long
// press, paste, the screen as a PNG, the user's equations kept across a
// reload and shared by two tabs, a write the browser refuses, and the
// program's other files offered as downloads. The node build runs the
// same scripts against the native program. Run by `make web-test` from the
// repository root (node:test).
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { launchChromium } = require('./chromium');
const { readPng } = require('./png');
const { createServer } = require('../../graphics/kernel/platform/web/serve');
const { readKeyTable } = require('../../graphics/kernel/platform/web/key_table');

const ROOT = path.resolve(__dirname, '../..');
const NATIVE = path.join(ROOT, 'build/kalivo');
const KEY_TABLE = readKeyTable(path.join(ROOT, 'graphics/kernel/named_keys.def'));
const TEST_MS = 90000;
const LORENZ = 'D3\nElorenz\nS0.001\n';

// Key scripts: the native syntax (named keys, <Busy>).
const SCRIPTS = [
  { name: 'menus', keys: 'UV' },
  { name: 'line editing and extended keys',
    keys: 'S0.5<Left><Left><Del>7<Home><Right><Ins>3<End><Bksp>9\nT\n12.5\nG' },
  { name: 'Escape during a Go, then Clear and a Go',
    keys: LORENZ + 'T\n100000\nG<Busy><Esc>yCT\n\n3\nG' },
  { name: 'F1 help and the other extended keys',
    keys: '<F1><PgDn><Up><Down><PgUp><F2><F10>S<Up>1<Down><F9>\n<F1>' },
  { name: 'left and right clicks on the picture', keys: '<Click 300 60><RightClick 360 90>' },
  { name: 'the orbit diagram zoomed by a drag, and a drag over PhasePort',
    keys: 'D1\nADElogistic\n<F3>\n\n\n\n\n\n\n\n<Drag 562 117 573 145>xD2\n<Drag 300 30 450 120>' },
  { name: 'the views and a 3-d projection',
    keys: LORENZ + 'UB5\nG' + 'V3\n3\n' + 'X30\nG' },
];

let TMP = '';

// The script as the program reads it: [{ key } or { click, x, y }, with busy].
function readScript(keys) {
  const file = path.join(TMP, 'parse-keys.txt');
  fs.writeFileSync(file, keys);
  const items = execFileSync(path.join(ROOT, 'build/key_script_codes'), [file], { encoding: 'utf8' })
    .split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
  const typed = [];
  for (let i = 0; i < items.length; i++) {
    const { code, busy, x, y, dx, dy } = items[i];
    if (code === 0) {
      const next = items[++i].code;
      if (next === 242) {
        typed.push({ drag: { from: [x, y], to: [dx, dy] }, busy });
      } else if (x >= 0) {
        typed.push({ click: next === 240 ? 'left' : 'right', x, y, busy });
      } else {
        typed.push({ key: KEY_TABLE.find((row) => row.extended && row.code === next), busy });
      }
    } else {
      const named = KEY_TABLE.find((row) => !row.extended && row.key !== '' && row.code === code);
      typed.push({ key: named || String.fromCharCode(code), busy });
    }
  }
  return typed;
}

// The DevTools key event of a key (a table row or a character), as a keyboard sends it.
async function pressKey(page, key) {
  let event;
  if (typeof key === 'object') {
    event = { key: key.key, code: key.key, windowsVirtualKeyCode: key.keyCode };
    if (key.key === 'Enter') event.text = '\r';
  } else {
    const upper = key.toUpperCase();
    const code = /[A-Z]/.test(upper) ? upper.charCodeAt(0) : /[0-9]/.test(key) ? key.charCodeAt(0) : 0;
    event = { key, text: key, windowsVirtualKeyCode: code };
  }
  await page.send('Input.dispatchKeyEvent', { type: event.text ? 'keyDown' : 'rawKeyDown', ...event });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event, text: undefined });
}

const keyNamed = (script) => KEY_TABLE.find((row) => row.script === script);

// Where the middle of screen pixel (x, y) of the canvas is on the page,
// wherever the page has put and scaled it.
async function pagePoint(page, x, y) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('screen')
    .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
  return { x: box[0] + (x + 0.5) * box[2] / 640, y: box[1] + (y + 0.5) * box[3] / 350 };
}

async function click(page, button, x, y) {
  const at = await pagePoint(page, x, y);
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', { type, button, clickCount: 1, ...at });
}

// A left drag: pressed at one screen pixel, moved and let go at another.
async function drag(page, from, to) {
  const start = await pagePoint(page, ...from), end = await pagePoint(page, ...to);
  await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', button: 'left', clickCount: 1, ...start });
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', button: 'left', ...end });
  await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', button: 'left', clickCount: 1, ...end });
}

const waitIdle = (page) => page.evaluate('kalivo.whenIdle()');
// A tap of the fingers at their page points.
async function touchAt(page, touchPoints) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// Two frames later: a new size is laid out and painted.
const nextFrames = (page) => page.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');

async function typeScript(page, keys) {
  for (const item of readScript(keys)) {
    if (item.busy) {
      // The computation must still be running when the key goes in.
      await page.evaluate('kalivo.whenTaken()');
      assert.ok(!(await page.evaluate('kalivo.idle()')), 'the computation ended before <Busy>');
    } else {
      await waitIdle(page);
    }
    if (item.click) await click(page, item.click, item.x, item.y);
    else if (item.drag) await drag(page, item.drag.from, item.drag.to);
    else await pressKey(page, item.key);
  }
  await waitIdle(page);
}

// The canvas as 0xRRGGBB pixels, after the frames in flight are drawn.
async function canvasPixels(page) {
  const base64 = await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 350).data;
      let s = '';
      for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
      resolve(btoa(s));
    })))`);
  const bytes = Buffer.from(base64, 'base64'), rgb = new Uint32Array(640 * 350);
  for (let i = 0; i < rgb.length; i++) rgb[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
  return rgb;
}

// The native screenshot after the scripts, run one after the other in dir.
function nativeScreen(scripts, dir) {
  const png = path.join(TMP, 'native.png');
  scripts.forEach((keys, i) => {
    const file = path.join(TMP, 'keys.txt');
    fs.writeFileSync(file, keys);
    const args = ['--keys', file];
    if (i === scripts.length - 1) args.push('--screenshot', png);
    execFileSync(NATIVE, args, { cwd: dir || ROOT, stdio: ['ignore', 'ignore', 'inherit'] });
  });
  return readPng(png).rgb;
}

// How many screen pixels the page does not show: pixels of the canvas with
// no device pixel of their colour where they are shown (the device pixels
// their span covers, across their middle row and down their middle
// column). A column or row lost to the scaling shows up here.
async function shownDiffering(page) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    const seen = r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
    return [r.left + scrollX, r.top + scrollY, r.width, r.height, seen]; })()`);
  // Beyond the view only where the screen is: that capture lays the page
  // out again at its whole height, which a page that scrolls down changes.
  const { data } = await page.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: !box[4],
    clip: { x: box[0], y: box[1], width: box[2], height: box[3], scale: 1 } });
  const file = path.join(TMP, 'shown.png');
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
  const shown = readPng(file), pixels = await canvasPixels(page);
  const across = shown.width / 640, down = shown.height / 350;
  const span = (i, scale, size) => [Math.floor(i * scale), Math.min(Math.ceil((i + 1) * scale), size) - 1];
  let wrong = 0;
  for (let y = 0; y < 350; y++) {
    const [top, bottom] = span(y, down, shown.height), middleRow = Math.floor((y + 0.5) * down);
    for (let x = 0; x < 640; x++) {
      const [left, right] = span(x, across, shown.width), middleColumn = Math.floor((x + 0.5) * across);
      const colour = pixels[y * 640 + x];
      let seen = false;
      for (let c = left; c <= right && !seen; c++) seen = shown.rgb[middleRow * shown.width + c] === colour;
      for (let r = top; r <= bottom && !seen; r++) seen = shown.rgb[r * shown.width + middleColumn] === colour;
      wrong += !seen;
    }
  }
  return wrong;
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i++) n += a[i] !== b[i];
  return n;
}

async function expectScreen(page, scripts, dir) {
  const wrong = differing(await canvasPixels(page), nativeScreen(scripts, dir));
  assert.equal(wrong, 0, `${wrong} pixels differ from the native screenshot`);
}

// A page at url, started (its mode chosen), its uncaught errors collected.
// first: a script run in the page before its own.
async function openPage(browser, url, first) {
  const page = await browser.newPage();
  const errors = [];
  page.on('Runtime.exceptionThrown', (p) => errors.push(p.exceptionDetails.exception
    ? p.exceptionDetails.exception.description : p.exceptionDetails.text));
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  if (first) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: first });
  const loaded = page.once('Page.loadEventFired');
  await page.send('Page.navigate', { url });
  await loaded;
  await page.evaluate('kalivo.started');
  page.errors = errors;
  return page;
}

async function withPage(browser, url, body, first) {
  const page = await openPage(browser, url, first);
  try {
    await body(page);
  } finally {
    await page.send('Page.close');
  }
}

async function reload(page) {
  const loaded = page.once('Page.loadEventFired');
  await page.send('Page.reload', {});
  await loaded;
  await page.evaluate('kalivo.started.then(() => kalivo.whenIdle())');
}

// The page's kept files/ as { path: text, or null when kept as deleted }.
const KEPT_FILES = `new Promise((resolve, reject) => {
  const r = indexedDB.open('kalivo', 1);
  r.onerror = () => reject(r.error);
  r.onsuccess = () => {
    const files = r.result.transaction('files').objectStore('files');
    const keys = files.getAllKeys(), values = files.getAll();
    values.onsuccess = () => {
      r.result.close();
      const kept = {};
      keys.result.forEach((key, i) => {
        kept[key] = values.result[i] === null ? null : new TextDecoder().decode(values.result[i]);
      });
      resolve(kept);
    };
  };
})`;

// Nothing kept from earlier tests, then the page started afresh.
async function freshStart(page) {
  await page.evaluate(`new Promise((resolve) => { const r = indexedDB.open('kalivo', 1);
    r.onsuccess = () => { const t = r.result.transaction('files', 'readwrite');
      t.objectStore('files').clear(); t.oncomplete = () => { r.result.close(); resolve(1); }; }; })`);
  await reload(page);
}

const addEquation = (name) => `UAa\n${name}\n1\n2\n1\na\n0.5\n0\nx2\n-a*x1\n`;
const deleteEquation = (name) => `UAd\n${name}\n`;

// A folder of its own with a copy of the shipped files/, for a native run
// that edits them.
function filesCopy() {
  const dir = fs.mkdtempSync(path.join(TMP, 'files-'));
  fs.cpSync(path.join(ROOT, 'files'), path.join(dir, 'files'), { recursive: true });
  return dir;
}

// A copy of files/ after the native program ran the scripts in it, one after the other.
function nativeFiles(scripts) {
  const dir = filesCopy();
  for (const keys of scripts) {
    const file = path.join(TMP, 'keys.txt');
    fs.writeFileSync(file, keys);
    execFileSync(NATIVE, ['--keys', file], { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  }
  return dir;
}

// The user library kept by the page equals the native one in dir, and no
// description file of the names is left without its record.
function expectLibrary(kept, dir, names) {
  const native = (name) => {
    const file = path.join(dir, 'files', name);
    return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
  };
  for (const name of ['userdef', 'postfix', ...names.map((n) => `${n}.e`)])
    assert.equal(kept[`/files/${name}`] === undefined ? null : kept[`/files/${name}`], native(name), name);
}

const notices = (page) => page.evaluate('document.getElementById("notices").textContent');
const statusLine = (page) => page.evaluate('document.getElementById("mode").textContent');

// Status and isolation header of one request, the path sent as it is.
function fetchRaw(port, requestPath) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: requestPath }, (response) => {
      response.resume();
      resolve([response.statusCode, response.headers['cross-origin-embedder-policy'] || '']);
    }).on('error', reject);
  });
}

// Status and X-Content-Type-Options of one request with that method.
function fetchWith(port, method, requestPath) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, method, path: requestPath }, (response) => {
      response.resume();
      resolve([response.statusCode, response.headers['x-content-type-options'] || '']);
    });
    request.on('error', reject);
    request.end();
  });
}

const fixture = { servers: [], browser: null, ports: {} };

before(async () => {
  TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'kalivo-page-test-'));
  fixture.servers = [createServer(path.join(ROOT, 'build-web'), true),
                     createServer(path.join(ROOT, 'build-web'), false)];
  await Promise.all(fixture.servers.map((s) => new Promise((resolve) => s.listen(0, '127.0.0.1', resolve))));
  // The page with a core whose WebAssembly is missing.
  const broken = path.join(TMP, 'broken');
  fs.mkdirSync(broken);
  for (const name of fs.readdirSync(path.join(ROOT, 'build-web')))
    if (/^kalivo(-.*)?\.(js|html|data)$/.test(name)) fs.copyFileSync(path.join(ROOT, 'build-web', name), path.join(broken, name));
  fixture.servers.push(createServer(broken, true), createServer(broken, false));
  await Promise.all(fixture.servers.slice(2).map((s) => new Promise((resolve) => s.listen(0, '127.0.0.1', resolve))));
  const [worker, main, workerBroken, mainBroken] = fixture.servers.map((s) => s.address().port);
  fixture.ports = { worker, main, workerBroken, mainBroken };
  fixture.browser = await launchChromium();
});

after(async () => {
  if (fixture.browser) await fixture.browser.close();
  fixture.servers.forEach((s) => s.close());
  fs.rmSync(TMP, { recursive: true, force: true });
});

// The node build on each script: the same screenshot and transcript as the
// native program, its PNG written without cairo.
it('node build: the native screenshots and transcripts', { timeout: TEST_MS }, () => {
  for (const script of SCRIPTS) {
    const file = path.join(TMP, 'node-keys.txt');
    fs.writeFileSync(file, script.keys);
    const outputs = {};
    for (const [name, command, args] of [['native', NATIVE, []],
        ['node', process.execPath, ['--no-experimental-fetch', path.join(ROOT, 'build-web/kalivo.js')]]]) {
      const png = path.join(TMP, `${name}.png`), transcript = path.join(TMP, `${name}.txt`);
      fs.rmSync(transcript, { force: true });
      execFileSync(command, [...args, '--keys', file, '--screenshot', png, '--transcript', transcript],
                   { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] });
      outputs[name] = { rgb: readPng(png).rgb, transcript: fs.readFileSync(transcript, 'utf8') };
    }
    const wrong = differing(outputs.node.rgb, outputs.native.rgb);
    assert.equal(wrong, 0, `${script.name}: ${wrong} pixels differ`);
    assert.equal(outputs.node.transcript, outputs.native.transcript, `${script.name}: the transcripts differ`);
  }
});

it('the server sends the page, and nothing outside its folder', async () => {
  const { worker, main } = fixture.ports;
  const seen = [];
  // The repository's README lies just outside build-web/.
  // A malformed escape is answered 400, and the requests after it are served.
  for (const p of ['/', '/%E0%A4%A', '/kalivo-worker.wasm', '/../README.md', '/%2e%2e/README.md', '/..%2fREADME.md',
                   '/%2e%2e%2f..%2fREADME.md'])
    seen.push(`${p} ${(await fetchRaw(worker, p)).join(' ')}`);
  seen.push(`plain / ${(await fetchRaw(main, '/')).join(' ')}`);
  assert.deepEqual(seen, ['/ 200 require-corp', '/%E0%A4%A 400 ', '/kalivo-worker.wasm 200 require-corp', '/../README.md 404 ',
                          '/%2e%2e/README.md 404 ', '/..%2fREADME.md 404 ', '/%2e%2e%2f..%2fREADME.md 404 ',
                          'plain / 200 ']);
});

it('the server sends only the page\'s files, to GET and HEAD', async () => {
  // A link named as a page file, leading out of the served folder.
  const linked = path.join(TMP, 'linked');
  fs.mkdirSync(linked, { recursive: true });
  fs.symlinkSync(path.join(ROOT, 'README.md'), path.join(linked, 'kalivo.html'));
  const outside = createServer(linked, true);
  await new Promise((resolve) => outside.listen(0, '127.0.0.1', resolve));
  const seen = [];
  try {
    for (const [method, p] of [['GET', '/%00'], ['GET', '/CMakeCache.txt'], ['GET', '/kalivo.js'],
                               ['POST', '/'], ['DELETE', '/kalivo.html'], ['HEAD', '/'], ['GET', '/kalivo-page.js']])
      seen.push(`${method} ${p} ${(await fetchWith(fixture.ports.worker, method, p)).join(' ')}`);
    seen.push(`linked ${(await fetchWith(outside.address().port, 'GET', '/')).join(' ')}`);
  } finally {
    outside.close();
  }
  assert.deepEqual(seen, ['GET /%00 404 nosniff', 'GET /CMakeCache.txt 404 nosniff', 'GET /kalivo.js 404 nosniff',
                          'POST / 405 nosniff', 'DELETE /kalivo.html 405 nosniff', 'HEAD / 200 nosniff',
                          'GET /kalivo-page.js 200 nosniff', 'linked 404 nosniff']);
});

it('a page opened from a file says that it needs a server', { timeout: TEST_MS }, async () => {
  const page = await openPage(fixture.browser, `file://${path.join(ROOT, 'build-web/kalivo.html')}`);
  try {
    const text = await statusLine(page);
    assert.ok(text.includes('needs a web server') && text.includes('make web-serve'), `the page says: ${text}`);
  } finally {
    await page.send('Page.close');
  }
});

for (const mode of ['worker', 'main']) {
  describe(`${mode} page`, () => {
    const url = () => `http://127.0.0.1:${fixture.ports[mode]}/kalivo.html`;
    const options = { timeout: TEST_MS };

    it('says how much it has loaded, then where it runs', options, () => withPage(fixture.browser, url(), async (page) => {
      assert.equal(await page.evaluate('kalivo.mode'), mode);
      await waitIdle(page);
      const text = await statusLine(page);
      assert.ok(text.includes(mode === 'worker' ? 'Web Worker' : 'main thread'), `the page says: ${text}`);
      const loads = await page.evaluate('kalivo.loadingTexts');
      assert.ok(loads.length > 0 && loads.every((t) => /^Loading KALIVO\u2026 \d+ of \d+ KB$/.test(t)),
                `while loading: ${loads.join('; ')}`);
      // The whole core is counted, its WebAssembly with its data.
      const core = ['wasm', 'data'].reduce((bytes, end) =>
        bytes + fs.statSync(path.join(ROOT, 'build-web', `kalivo-${mode}.${end}`)).size, 0);
      const kb = Math.ceil(core / 1024);
      assert.equal(loads[loads.length - 1], `Loading KALIVO\u2026 ${kb} of ${kb} KB`, `while loading: ${loads.join('; ')}`);
    }));

    // A file of the page or the core missing on the server, or kept files
    // the browser cannot read: said, with what to do.
    const MISSING = [{ file: 'kalivo-keys.js', said: 'kalivo-keys.js could not be loaded' },
                     { file: `kalivo-${mode}.wasm`, said: `the server has no kalivo-${mode}.wasm` },
                     { file: `kalivo-${mode}.js`, said: `the server has no kalivo-${mode}.js` }]
      .concat(mode === 'worker' ? [{ file: 'kalivo-worker.worker.js', said: 'the server has no kalivo-worker.worker.js' }] : []);
    for (const { file, said } of MISSING) {
      it(`says which file is missing when ${file} is`, options, async () => {
        const dir = fs.mkdtempSync(path.join(TMP, 'missing-'));
        for (const name of fs.readdirSync(path.join(ROOT, 'build-web')))
          if (/^kalivo/.test(name) && name !== file) fs.copyFileSync(path.join(ROOT, 'build-web', name), path.join(dir, name));
        const server = createServer(dir, mode === 'worker');
        await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
        try {
          await withPage(fixture.browser, `http://127.0.0.1:${server.address().port}/kalivo.html`, async (page) => {
            const text = await page.evaluate(`new Promise((resolve) => {
              const line = document.getElementById('mode');
              const told = () => line.textContent.includes(${JSON.stringify(said)});
              if (told()) return resolve(line.textContent);
              new MutationObserver(() => { if (told()) resolve(line.textContent); })
                .observe(line, { childList: true, characterData: true, subtree: true });
            })`);
            assert.ok(text.includes('could not start') && text.includes('Reload the page') && text.includes('make web'),
                      `the page says: ${text}`);
          });
        } finally {
          server.close();
        }
      });
    }

    it('starts when the kept files cannot be read, says so, and writes nothing over them', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await freshStart(page);
         await typeScript(page, addEquation('osc'));
         const kept = await page.evaluate(KEPT_FILES);
         await withPage(fixture.browser, url(), async (unread) => {
           await waitIdle(unread);
           await typeScript(unread, addEquation('eqs'));
           assert.deepEqual(await page.evaluate(KEPT_FILES), kept);
           const text = await statusLine(unread);
           assert.ok(text.includes('The kept files cannot be read') && text.includes('nothing is kept'), `the page says: ${text}`);
         }, `IDBObjectStore.prototype.getAll = function () {
           throw new DOMException('The database connection is closing.', 'InvalidStateError'); };`);
         // The scripts after this one run with the shipped library only.
         await freshStart(page);
       }));

    it('says that a core which cannot load did not start, and what to do', options, async () => {
      const page = await openPage(fixture.browser, `http://127.0.0.1:${fixture.ports[`${mode}Broken`]}/kalivo.html`);
      try {
        const text = await page.evaluate(`new Promise((resolve) => {
          const line = document.getElementById('mode');
          const said = () => line.textContent.includes('could not start');
          if (said()) return resolve(line.textContent);
          new MutationObserver(() => { if (said()) resolve(line.textContent); })
            .observe(line, { childList: true, characterData: true, subtree: true });
        })`);
        assert.ok(text.includes('Reload the page') && text.includes('make web-serve'), `the page says: ${text}`);
      } finally {
        await page.send('Page.close');
      }
    });

    it('computes the orbit diagram on a thread per core in a Worker, on one on the main thread', options,
       () => withPage(fixture.browser, url(), async (page) => {
         const keys = 'D1\nADElogistic\n<F3>\n\n\n\n\n\n\n\n';
         await typeScript(page, keys);
         await expectScreen(page, [keys]);
         const cores = await page.evaluate('navigator.hardwareConcurrency');
         const expected = mode === 'worker' ? Math.min(cores, 64) : 1;
         // The Worker says its threads as it next waits for a key.
         const threads = await page.evaluate(`new Promise((resolve) => {
           const until = performance.now() + 10000;
           const look = () => (kalivo.threads === ${expected} || performance.now() > until
             ? resolve(kalivo.threads) : setTimeout(look, 10));
           look();
         })`);
         assert.equal(threads, expected, `${cores} cores`);
         if (mode === 'worker' && cores > 1) assert.ok(threads > 1);
         assert.deepEqual(page.errors, [], 'errors in the page');
       }));

    for (const script of SCRIPTS) {
      it(script.name, options, () => withPage(fixture.browser, url(), async (page) => {
        await typeScript(page, script.keys);
        await expectScreen(page, [script.keys]);
        assert.deepEqual(page.errors, [], 'errors in the page');
      }));
    }

    it('Quit ends the program, the page says so and keeps the last frame', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await typeScript(page, 'UQy');
         assert.equal(await page.evaluate('kalivo.ended'), 0);
         const text = await statusLine(page);
         assert.ok(text.includes('has ended (status 0)') && !text.includes('stopped'), `the page says: ${text}`);
         await expectScreen(page, ['UQy']);
         assert.deepEqual(page.errors, [], 'errors in the page');
       }));

    // A small window, 50 % zoom, a laptop's double density and a 4K screen;
    // a window just wide enough, whose page scrolls down.
    const SIZES = [{ width: 600, height: 500, deviceScaleFactor: 1 }, { width: 1400, height: 900, deviceScaleFactor: 0.5 },
                   { width: 1280, height: 800, deviceScaleFactor: 2 }, { width: 3840, height: 2160, deviceScaleFactor: 1 },
                   { width: 700, height: 720, deviceScaleFactor: 1, load: true }];
    it('shows every screen pixel at any window size and zoom, and fills a large window', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         for (const size of SIZES) {
           await page.send('Emulation.setDeviceMetricsOverride', { ...size, load: undefined, mobile: false });
           // Loaded at that size, the page's first layout.
           if (size.load) await reload(page);
           await nextFrames(page);
           const wrong = await shownDiffering(page);
           assert.equal(wrong, 0, `${size.width} x ${size.height} at ${size.deviceScaleFactor}: ${wrong} pixels not shown`);
           if (size.width === 3840) {
             const used = await page.evaluate('document.getElementById("screen").getBoundingClientRect().width / innerWidth');
             assert.ok(used > 0.6, `the screen takes ${used} of a 4K window's width`);
           }
           // Wide enough for the screen: nothing of it under the scrollbar, nothing to scroll across.
           if (size.width * size.deviceScaleFactor < 700) continue;
           const across = await page.evaluate(`(() => { const d = document.documentElement;
             return [document.getElementById('screen').getBoundingClientRect().right, d.clientWidth, d.scrollWidth]; })()`);
           assert.ok(across[0] <= across[1] && across[2] <= across[1],
                     `${size.width} x ${size.height}: the screen ends at ${across[0]}, the page at ${across[2]}, the view at ${across[1]}`);
         }
       }));

    it('on a phone: a tap clicks and opens the keyboard, its text is typed, the keys under the screen and a long press', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
         await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
         await nextFrames(page);
         await waitIdle(page);
         const touch = async (x, y, held) => {
           const at = await pagePoint(page, x, y);
           await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
           await held;
           await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
         };
         await touch(300, 60);
         assert.equal(await page.evaluate('document.activeElement.id'), 'soft-input');
         await waitIdle(page);
         await page.send('Input.insertText', { text: 'D3' });
         await waitIdle(page);
         const enter = await page.evaluate(`(() => { const r = document.querySelector('#soft-keys [data-key=Enter]')
           .getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
         await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [enter] });
         await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
         await waitIdle(page);
         await page.evaluate(`window.longPressed = new Promise((resolve) => document.getElementById('screen')
           .addEventListener('kalivo-long-press', resolve, { once: true })); 1`);
         await touch(360, 90, page.evaluate('window.longPressed'));
         await waitIdle(page);
         await expectScreen(page, ['<Click 300 60>D3\n<RightClick 360 90>']);
         assert.equal(await shownDiffering(page), 0, 'pixels not shown on the phone');
       }));

    it('a phone keyboard that composes words types only the word it commits', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
         await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
         await nextFrames(page);
         await typeScript(page, 'D3\n');
         await touchAt(page, [await pagePoint(page, 600, 300)]);
         assert.equal(await page.evaluate('document.activeElement.id'), 'soft-input');
         await page.send('Input.insertText', { text: 'E' });
         await waitIdle(page);
         for (const word of ['l', 'lo', 'lor', 'lore', 'loren', 'lorenz'])
           await page.send('Input.imeSetComposition', { text: word, selectionStart: word.length, selectionEnd: word.length });
         await page.send('Input.insertText', { text: 'lorenz' });
         await waitIdle(page);
         await pressKey(page, keyNamed('Enter'));
         await waitIdle(page);
         await expectScreen(page, ['D3\n<Click 600 300>Elorenz\n']);
       }));

    // Gestures that are no click: each leaves no right click waiting and types nothing.
    const NO_CLICK = [
      { name: 'a touch the browser cancels', steps: (a) => [['touchStart', [a]], ['touchCancel', []]] },
      { name: 'a two-finger pinch', steps: (a, b) => [['touchStart', [{ ...a, id: 1 }]],
        ['touchStart', [{ ...a, id: 1 }, { ...b, id: 2 }]],
        ['touchMove', [{ x: a.x - 30, y: a.y - 30, id: 1 }, { x: b.x + 30, y: b.y + 30, id: 2 }]], ['touchEnd', []]] },
    ];
    it('on a touch screen: no click from a cancelled touch or a pinch; the first tap with the key row hidden is a click', options,
       () => withPage(fixture.browser, url(), async (page) => {
         // A laptop with a mouse, its touch screen used after the page loaded.
         await page.send('Emulation.setDeviceMetricsOverride', { width: 1366, height: 768, deviceScaleFactor: 1, mobile: false });
         await nextFrames(page);
         await waitIdle(page);
         await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
         // The timers waiting to run, as the long press's is.
         await page.evaluate(`window.waiting = new Set(); const set = setTimeout, clear = clearTimeout;
           window.setTimeout = (run, ms) => { const id = set(() => { waiting.delete(id); run(); }, ms); waiting.add(id); return id; };
           window.clearTimeout = (id) => { waiting.delete(id); clear(id); }; 1`);
         assert.equal(await page.evaluate('document.getElementById("soft-keys").hidden'), true);
         for (const gesture of NO_CLICK) {
           const steps = gesture.steps(await pagePoint(page, 300, 60), await pagePoint(page, 400, 200));
           for (const [type, touchPoints] of steps) await page.send('Input.dispatchTouchEvent', { type, touchPoints });
           assert.equal(await page.evaluate('waiting.size'), 0, `${gesture.name}: a right click waits`);
           await waitIdle(page);
           await expectScreen(page, ['']);
         }
         await touchAt(page, [await pagePoint(page, 300, 60)]);
         await waitIdle(page);
         assert.equal(await page.evaluate('document.getElementById("soft-keys").hidden'), false);
         await expectScreen(page, ['<Click 300 60>']);
         assert.deepEqual(page.errors, [], 'errors in the page');
       }));

    // Pasted characters without a key of their own: typed as the key a user
    // means, or left out and named on the page.
    const PASTES = [{ pasted: 'S\u22120.05\r\n', keys: 'S-0.05\n', left: '' },
                    { pasted: 'S0.0\t5\n', keys: 'S0.0 5\n', left: '' },
                    { pasted: 'S0.5\u20ac\n', keys: 'S0.5\n', left: '\u201c\u20ac\u201d (U+20AC)' }];
    it('pasted minus signs, tabs and characters without a key', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         const typed = [];
         for (const { pasted, keys, left } of PASTES) {
           await page.evaluate(`(() => { const data = new DataTransfer(); data.setData('text/plain', ${JSON.stringify(pasted)});
             window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data })); return 1; })()`);
           await waitIdle(page);
           typed.push(keys);
           await expectScreen(page, [typed.join('')]);
           const said = await notices(page);
           if (left) assert.ok(said.includes(`Left out of the pasted text, having no key: ${left}.`), `the page says: ${said}`);
           else assert.equal(said, '');
         }
       }));

    it('the page\'s own controls work from the keyboard and a screen reader; Shift+Tab leaves the screen', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         await page.evaluate(`document.getElementById('screen').focus(); window.pressed = [];
           for (const b of document.querySelectorAll('button')) b.addEventListener('click', () => pressed.push(b.id)); 1`);
         const shiftTab = { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9, modifiers: 8 };
         await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...shiftTab });
         await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...shiftTab });
         assert.equal(await page.evaluate('document.activeElement.id'), 'fullscreen');
         // Enter and Space press the focused button, and the program gets neither.
         await page.evaluate(`HTMLAnchorElement.prototype.click = function () {}; document.getElementById('save-png').focus(); 1`);
         await pressKey(page, keyNamed('Enter'));
         await pressKey(page, ' ');
         assert.equal(await page.evaluate('pressed.join(" ")'), 'save-png save-png');
         await waitIdle(page);
         await expectScreen(page, ['']);
         // Back on the screen, a soft key a screen reader presses is typed once.
         await page.evaluate(`document.getElementById('screen').focus(); 1`);
         await pressKey(page, 'D');
         await waitIdle(page);
         await page.evaluate(`document.querySelector('#soft-keys [data-key=Enter]').click(); 1`);
         await waitIdle(page);
         await pressKey(page, '3');
         await waitIdle(page);
         await expectScreen(page, ['D\n3']);
         assert.deepEqual(page.errors, [], 'errors in the page');
       }));

    it('handled keys do not reach the browser, others do', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         await page.evaluate(`window.prevented = [];
           window.addEventListener('keydown', (e) => prevented.push(e.key + ':' + e.defaultPrevented)); 1`);
         await pressKey(page, keyNamed('F5'));
         await pressKey(page, keyNamed('Tab'));
         await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'r', code: 'KeyR',
                                                     windowsVirtualKeyCode: 82, modifiers: 2 });
         assert.equal(await page.evaluate('prevented.join(" ")'), 'F5:true Tab:true r:false');
       }));

    it('keeps user equations across a reload; Save, the printer and listings offer downloads', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await freshStart(page);
         const add = addEquation('osc');
         // No wait for the store: an add is over only once its files are kept.
         await typeScript(page, add);
         const kept = await page.evaluate(`new Promise((resolve) => { const r = indexedDB.open('kalivo', 1);
           r.onsuccess = () => { const q = r.result.transaction('files').objectStore('files').getAllKeys();
             q.onsuccess = () => { r.result.close(); resolve(q.result.join(' ')); }; }; })`);
         assert.ok(kept.includes('/files/userdef') && kept.includes('/files/osc.e'), `kept in IndexedDB: ${kept}`);
         await reload(page);
         const use = 'Eosc\nG' + 'USscreen.sav\n' + 'Ey' + 'Worbit.txt\n';
         await typeScript(page, use);
         const dir = filesCopy();
         await expectScreen(page, [add, use], dir);
         // The newest first, each with its size; the line above names the last one written.
         const offered = await page.evaluate(`Array.from(document.querySelectorAll('#downloads li'))
           .map((li) => li.firstChild.download + li.textContent.slice(li.firstChild.download.length)).join('; ')`);
         const listing = fs.statSync(path.join(dir, 'orbit.txt')).size;
         const sized = (bytes) => (bytes < 1024 ? `${bytes} bytes` : `${(bytes / 1024).toFixed(1)} KB`);
         assert.match(offered, new RegExp(`^orbit\\.txt \\(${sized(listing)}\\); kalivo-epson-1\\.pdf \\(.+\\); ` +
                                          `screen\\.sav \\(${sized(fs.statSync(path.join(dir, 'screen.sav')).size)}\\)$`));
         assert.equal(await page.evaluate('document.getElementById("written").textContent'),
                      `Written: orbit.txt (${sized(listing)}), to download below.`);
         const download = (i) => page.evaluate(`fetch(document.querySelectorAll('#downloads a')[${i}].href)
           .then((r) => r.arrayBuffer()).then((b) => btoa(String.fromCharCode(...new Uint8Array(b))))`)
           .then((b64) => Buffer.from(b64, 'base64'));
         const native = (name) => fs.readFileSync(path.join(dir, name));
         assert.ok((await download(2)).equals(native('screen.sav')), 'the saved screen differs');
         // The page's PDF writer is not cairo's: a one-ink page, not the same bytes.
         const print = (await download(1)).toString('latin1');
         assert.ok(print.startsWith('%PDF-1.4') && print.includes('/BitsPerComponent 1'), 'the print is no one-ink PDF');
         assert.ok((await download(0)).equals(native('orbit.txt')), 'the listing differs');
       }));

    it('types pasted text and gives the screen as a PNG; the screen has a name, the page an icon and a start', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         const keys = 'D3\nElorenz\nS0.001\n';
         await page.evaluate(`(() => { const data = new DataTransfer();
           data.setData('text/plain', ${JSON.stringify(keys.replace(/\n/g, '\r\n'))});
           window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data })); return 1; })()`);
         await waitIdle(page);
         await expectScreen(page, [keys]);
         await page.evaluate(`window.saved = new Promise((resolve) => {
           HTMLAnchorElement.prototype.click = function () { resolve([this.download, this.href]); }; }); 1`);
         const button = await page.evaluate(`(() => { const b = document.getElementById('save-png');
           b.scrollIntoView(); const r = b.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
         for (const type of ['mousePressed', 'mouseReleased'])
           await page.send('Input.dispatchMouseEvent', { type, button: 'left', clickCount: 1, ...button });
         const [name, href] = await page.evaluate('window.saved');
         assert.equal(name, 'kalivo-screen.png');
         const png = path.join(TMP, 'page-screen.png');
         fs.writeFileSync(png, Buffer.from(await page.evaluate(`fetch(${JSON.stringify(href)})
           .then((r) => r.arrayBuffer()).then((b) => btoa(String.fromCharCode(...new Uint8Array(b))))`), 'base64'));
         const wrong = differing(readPng(png).rgb, nativeScreen([keys]));
         assert.equal(wrong, 0, `${wrong} pixels of the PNG differ from the native screenshot`);
         const page_ = await page.evaluate(`[document.getElementById('screen').getAttribute('aria-label'),
           document.querySelector('link[rel=icon]') !== null, document.getElementById('help').textContent]`);
         assert.ok(page_[0].includes('F1') && page_[1] && page_[2].includes('F1'), `the page: ${page_.join('; ')}`);
       }));

    it('F5, F6 and F8 offer their files as downloads, the bytes the native program writes', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await freshStart(page);
         const keys = 'D3\nElorenz\n<F7>G<F5><F6><F8>';
         await typeScript(page, keys);
         const dir = filesCopy();
         await expectScreen(page, [keys], dir);
         const names = ['kalivo-figure-1.svg', 'kalivo-figure-1.pdf', 'kalivo-orbit-1.csv', 'kalivo-screen-1.png'];
         // The list has the newest first.
         const offered = await page.evaluate(`Array.from(document.querySelectorAll('#downloads a'))
           .map((a) => a.download).reverse().join(' ')`);
         assert.equal(offered, names.join(' '));
         for (let i = 0; i < names.length; i++) {
           // In pieces: a figure is too long for one call's arguments.
           const b64 = await page.evaluate(`fetch(document.querySelectorAll('#downloads a')[${names.length - 1 - i}].href)
             .then((r) => r.arrayBuffer()).then((b) => { const u = new Uint8Array(b); let s = '';
               for (let j = 0; j < u.length; j += 8192) s += String.fromCharCode(...u.subarray(j, j + 8192));
               return btoa(s); })`);
           assert.ok(Buffer.from(b64, 'base64').equals(fs.readFileSync(path.join(dir, names[i]))), `${names[i]} differs`);
         }
       }));

    it('restores a screen saved, downloaded and put back in the program\'s folder', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         const save = `${LORENZ}GUSmine.sav\n`, restore = 'URmine.sav\n';
         await typeScript(page, save);
         const saved = path.join(TMP, 'mine.sav');
         fs.writeFileSync(saved, Buffer.from(await page.evaluate(`fetch(document.querySelector('#downloads a').href)
           .then((r) => r.arrayBuffer()).then((b) => btoa(String.fromCharCode(...new Uint8Array(b))))`), 'base64'));
         await withPage(fixture.browser, url(), async (later) => {
           await waitIdle(later);
           const { root } = await later.send('DOM.getDocument', {});
           const { nodeId } = await later.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#upload' });
           await later.send('DOM.setFileInputFiles', { nodeId, files: [saved] });
           await later.evaluate('kalivo.placed');
           assert.match(await notices(later), /mine\.sav \(256 bytes\) is in the program's folder/);
           await typeScript(later, restore);
           const dir = filesCopy();
           fs.copyFileSync(saved, path.join(dir, 'mine.sav'));
           await expectScreen(later, [restore], dir);
         });
       }));

    // Files the program's folder cannot take, each said as not put there;
    // the same limit on both pages.
    const UNPLACED = [{ name: 'files', size: 256, said: 'files was not put in the program\'s folder: a folder of the program has that name' },
                      { name: 'tmp', size: 256, said: 'tmp was not put in the program\'s folder: a folder of the program has that name' },
                      { name: 'big.sav', size: 5 << 20, said: 'The files were not put in the program\'s folder: together they take' }];
    it('says which chosen files the program\'s folder did not take', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await waitIdle(page);
         const dir = fs.mkdtempSync(path.join(TMP, 'chosen-'));
         const { root } = await page.send('DOM.getDocument', {});
         const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#upload' });
         for (const { name, size, said } of UNPLACED) {
           fs.writeFileSync(path.join(dir, name), Buffer.alloc(size, 7));
           await page.send('DOM.setFileInputFiles', { nodeId, files: [path.join(dir, name)] });
           await page.evaluate('kalivo.placed');
           const told = await notices(page);
           assert.ok(told.includes(said), `${name}: the page says: ${told}`);
           assert.ok(!told.includes(`${name} (`), `${name}: said to be placed: ${told}`);
         }
         await expectScreen(page, ['']);
         assert.deepEqual(page.errors, [], 'errors in the page');
       }));

    it('two tabs editing the equations in turn lose nothing and leave no orphan', options,
       () => withPage(fixture.browser, url(), async (a) => {
         await freshStart(a);
         const b = await openPage(fixture.browser, url());
         try {
           await waitIdle(b);
           // While A is inside Ad/DelEqn, B is refused and changes nothing.
           await typeScript(a, 'UAa\n');
           await typeScript(b, 'UA');
           const edits = [[a, addEquation('eqa')], [b, addEquation('eqb')], [a, deleteEquation('eqa')],
                          [b, addEquation('eqc')], [a, addEquation('eqa')], [b, deleteEquation('eqb')],
                          [a, addEquation('eqd')]];
           // A finishes the add it started.
           await typeScript(a, edits[0][1].slice('UAa\n'.length));
           for (const [page, keys] of edits.slice(1)) await typeScript(page, keys);
           // B's Equation list shows what A added last, without an edit of its own.
           const use = 'Eeqd\nG';
           await typeScript(b, use);
           const dir = nativeFiles(edits.map(([, keys]) => keys));
           expectLibrary(await a.evaluate(KEPT_FILES), dir, ['eqa', 'eqb', 'eqc', 'eqd']);
           await expectScreen(b, [edits.map(([, keys]) => keys).join('') + use], filesCopy());
           assert.deepEqual(a.errors.concat(b.errors), [], 'errors in the pages');
         } finally {
           await b.send('Page.close');
         }
       }));

    // Before the next edit, another tab's edit or none: the refused edit is
    // kept with the next one, or given up (said) and leaves no orphan.
    const REFUSED = [{ name: 'alone', other: null, kept: ['eqk', 'eqq', 'eqr'], said: 'could not be kept' },
                     { name: 'after another tab\'s edit', other: addEquation('eqb'), kept: ['eqk', 'eqb', 'eqr'],
                       said: 'given up' }];
    for (const refused of REFUSED) {
      it(`an edit the browser refused, then one it keeps (${refused.name}): one notice, nothing else lost`, options,
         () => withPage(fixture.browser, url(), async (page) => {
           await freshStart(page);
           await typeScript(page, addEquation('eqk'));
           await page.evaluate(`window.realPut = IDBObjectStore.prototype.put; IDBObjectStore.prototype.put = function () {
             throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }; 1`);
           await typeScript(page, addEquation('eqq'));
           await page.evaluate('IDBObjectStore.prototype.put = realPut; 1');
           if (refused.other) {
             await withPage(fixture.browser, url(), async (other) => {
               await typeScript(other, refused.other);
             });
           }
           await typeScript(page, addEquation('eqr'));
           const said = await notices(page);
           assert.equal(said.split('could not be kept').length - 1, 1, `the page says: ${said}`);
           assert.ok(said.includes(refused.said), `the page says: ${said}`);
           // An equation given up can be added again: no file of it is left behind.
           const again = refused.other ? addEquation('eqq') : '';
           const use = `${again}Eeqq\nG`;
           await typeScript(page, use);
           const edits = refused.kept.map(addEquation).concat(again ? [again] : []);
           const dir = nativeFiles(edits);
           expectLibrary(await page.evaluate(KEPT_FILES), dir, [...refused.kept, 'eqq']);
           await expectScreen(page, [edits.join('') + 'Eeqq\nG'], filesCopy());
           assert.deepEqual(page.errors, [], 'errors in the page');
         }));
    }

    it('exports the equations as one file and imports them again; a damaged file is refused and adds nothing; a request at a question is said to be dropped', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await freshStart(page);
         const adds = addEquation('osc') + 'UAa\nduo\n0\n1\n0\n1\n2.5\nx1*c1\n';
         await typeScript(page, adds);
         // Asked while the program asks a question: the request is dropped, and the page says so.
         await typeScript(page, 'UAa\n');
         await page.evaluate(`document.getElementById('export-equations').click(); new Promise((resolve) => {
           const poll = setInterval(() => { if (kalivo.untaken) { clearInterval(poll); resolve(1); } }, 20); })`);
         assert.match(await page.evaluate('document.getElementById("transfer-report").textContent'),
                      /^The program did not export the equations: it was asking something/);
         await typeScript(page, '<Esc>');
         // The export's file is downloaded: the click on its link is caught.
         await page.evaluate(`window.downloaded = new Promise((resolve) => {
           HTMLAnchorElement.prototype.click = function () { resolve([this.download, this.href]); }; }); 1`);
         const button = await page.evaluate(`(() => { const b = document.getElementById('export-equations');
           b.scrollIntoView(); const r = b.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
         for (const type of ['mousePressed', 'mouseReleased'])
           await page.send('Input.dispatchMouseEvent', { type, button: 'left', clickCount: 1, ...button });
         const told = await page.evaluate('kalivo.transferred');
         assert.equal(told.text, '2 equations exported to kalivo-equations-1.txt.');
         const [name, href] = await page.evaluate('window.downloaded');
         assert.equal(name, 'kalivo-equations-1.txt');
         const exported = await page.evaluate(`fetch(${JSON.stringify(href)}).then((r) => r.text())`);
         assert.equal(exported, 'KALIVO equations 1\n' +
                      'begin equation\nosc\n1\n2\n1\na\n0.500000\nosc.e\n0\nx1\'=x2\nx2\'=-a*x1\nend equation\n' +
                      'begin equation\nduo\n0\n1\n0\nduo.e\n1\n2.500000\nx1\'=x1*c1\nend equation\n');
         // The notice stays until the next key, which goes on to Make a choice.
         await typeScript(page, deleteEquation('osc') + deleteEquation('duo'));
         const file = path.join(TMP, name);
         fs.writeFileSync(file, exported);
         const importFile = async (chosen) => {
           const { root } = await page.send('DOM.getDocument', {});
           const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#import-equations' });
           await page.send('DOM.setFileInputFiles', { nodeId, files: [chosen] });
           return page.evaluate('kalivo.transferred');
         };
         const imported = await importFile(file);
         assert.equal(imported.text, 'Import: 2 equations added, 0 refused.\nAdded: osc, duo.');
         const report = () => page.evaluate(`Array.from(document.querySelectorAll('#transfer-report p'))
           .map((p) => p.textContent).join('|')`);
         assert.equal(await report(), 'Import: 2 equations added, 0 refused.|Added: osc, duo.');
         // The Equation list shows them and they compute as the added ones do.
         // From UTILITIES back to NUMERICS, where the native run starts.
         const use = 'Eosc\nG';
         await typeScript(page, `N${use}`);
         const dir = nativeFiles([adds]);
         expectLibrary(await page.evaluate(KEPT_FILES), dir, ['osc', 'duo']);
         await expectScreen(page, [adds, use], filesCopy());
         // A damaged file: the clash and the formula are refused with the
         // program's messages, on the prompt line and on the page; nothing is kept of them.
         // Dropped on the page, it is imported, not put in the folder.
         const damaged = exported.replace("duo\n0\n1\n0\nduo.e\n1\n2.500000\nx1'=x1*c1",
                                          "eqd\n0\n1\n0\neqd.e\n1\n2.500000\nx1'=x1*c2");
         const before = await page.evaluate(KEPT_FILES);
         await page.evaluate(`(() => { const data = new DataTransfer();
           data.items.add(new File([${JSON.stringify(damaged)}], 'damaged.txt'));
           window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true })); return 1; })()`);
         await page.evaluate('kalivo.placed');
         const refused = await page.evaluate('kalivo.transferred');
         assert.equal(refused.text, 'Import: 0 equations added, 2 refused.\n' +
                      'osc was refused: osc has already been defined! Delete old one before adding new eqn. ' +
                      'osc was not added (line 3: the name).\n' +
                      'eqd was refused: ILLEGAL VARIABLE c2 eqd was not added (line 22: the formula x1\'=).');
         assert.deepEqual(await page.evaluate(KEPT_FILES), before);
         assert.ok(!(await notices(page)).includes('damaged.txt'), 'the dropped file was put in the folder');
         // A file larger than 1 MiB is not handed to the program.
         const large = path.join(TMP, 'large.txt');
         fs.writeFileSync(large, exported + '\n'.repeat((1 << 20) + 1 - exported.length));
         await importFile(large);
         assert.match(await report(), /^large\.txt \(1024\.0 KB\) is larger than 1 MiB: .*nothing was imported\.$/);
         // Only the request at the question was said to be dropped.
         assert.equal(await page.evaluate('kalivo.untaken'), 1);
         assert.deepEqual(await page.evaluate(KEPT_FILES), before);
         assert.deepEqual(page.errors, [], 'errors in the page');
       }));

    it('an edit the browser cannot keep is said, on the page and by the program', options,
       () => withPage(fixture.browser, url(), async (page) => {
         await freshStart(page);
         await page.evaluate(`IDBObjectStore.prototype.put = function () {
           throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }; 1`);
         await typeScript(page, addEquation('eqq'));
         const said = await notices(page);
         assert.ok(said.includes('could not be kept') && said.includes('storage for this page is full'),
                   `the page says: ${said}`);
         // The equation holds for this visit: it can be chosen and run.
         await typeScript(page, 'Eeqq\nG');
         assert.equal((await page.evaluate(KEPT_FILES))['/files/userdef'], undefined);
       }));
  });
}
