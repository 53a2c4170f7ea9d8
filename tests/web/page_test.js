// The browser build in headless chromium, both ways it runs: served with the
// isolation headers (core in a Web Worker) and without (main thread). Each
// key script is typed as real key events, a key at a time once the program
// waits for one (after <Busy>, the next key goes in while the computation
// runs, as Escape during a Go); the canvas must then equal, pixel for pixel,
// the native program's screenshot after the same script. Also: which mode
// the page says, handled keys kept from the browser, the user's equations
// kept across a reload (IndexedDB), and Save and the printers offered as
// downloads. Clicks (<Click X Y>) are real mouse events on the canvas. The
// node build runs the same scripts against the native program. Run by
// `make web-test` from the repository root.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium } = require('./chromium');
const { readPng } = require('./png');
const { createServer } = require('../../graphics/kernel/platform/web/serve');

const ROOT = path.resolve(__dirname, '../..');
const NATIVE = path.join(ROOT, 'build/kalivo');
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'kalivo-page-test-'));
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

const NAMED = {
  Enter: [13], Esc: [27], Bksp: [8], Tab: [9], Up: [0, 72], Down: [0, 80], Left: [0, 75],
  Right: [0, 77], Home: [0, 71], End: [0, 79], PgUp: [0, 73], PgDn: [0, 81], Ins: [0, 82],
  Del: [0, 83], lt: [60],
};
for (let f = 1; f <= 10; f++) NAMED['F' + f] = [0, 58 + f];

// [{ key: name or character, busy }] from a key script.
function parseScript(text) {
  const items = [];
  let busy = false;
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '<') {
      const end = text.indexOf('>', i);
      const name = text.slice(i + 1, end);
      i = end;
      if (name === 'Busy') { busy = true; continue; }
      const drag = /^Drag (\d+) (\d+) (\d+) (\d+)$/.exec(name);
      if (drag) {
        items.push({ drag: drag.slice(1).map(Number), busy });
        busy = false;
        continue;
      }
      const click = /^(Click|RightClick) (\d+) (\d+)$/.exec(name);
      if (click) {
        items.push({ click: click[1] === 'Click' ? 'left' : 'right', x: +click[2], y: +click[3], busy });
        busy = false;
        continue;
      }
      if (!NAMED[name]) throw new Error('unknown key <' + name + '>');
      items.push({ key: name === 'lt' ? '<' : name, busy });
    } else {
      items.push({ key: text[i] === '\n' ? 'Enter' : text[i], busy });
    }
    busy = false;
  }
  return items;
}

// The DevTools key event of a key, as a keyboard sends it.
const EVENT_KEYS = {
  Enter: ['Enter', 13, '\r'], Esc: ['Escape', 27], Bksp: ['Backspace', 8], Tab: ['Tab', 9],
  Up: ['ArrowUp', 38], Down: ['ArrowDown', 40], Left: ['ArrowLeft', 37], Right: ['ArrowRight', 39],
  Home: ['Home', 36], End: ['End', 35], PgUp: ['PageUp', 33], PgDn: ['PageDown', 34],
  Ins: ['Insert', 45], Del: ['Delete', 46],
};
for (let f = 1; f <= 10; f++) EVENT_KEYS['F' + f] = ['F' + f, 111 + f];

async function pressKey(page, key) {
  let event;
  if (EVENT_KEYS[key]) {
    const [name, code, text] = EVENT_KEYS[key];
    event = { key: name, code: name, windowsVirtualKeyCode: code };
    if (text) event.text = text;
  } else {
    const upper = key.toUpperCase();
    const code = /[A-Z]/.test(upper) ? upper.charCodeAt(0) : /[0-9]/.test(key) ? key.charCodeAt(0) : 0;
    event = { key, text: key, windowsVirtualKeyCode: code };
  }
  await page.send('Input.dispatchKeyEvent', Object.assign({ type: event.text ? 'keyDown' : 'rawKeyDown' }, event));
  await page.send('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, event, { text: undefined }));
}

// A mouse click at the middle of screen pixel (x, y) of the canvas, wherever
// the page has put and scaled it.
async function click(page, button, x, y) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('screen')
    .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
  const at = { x: box[0] + (x + 0.5) * box[2] / 640, y: box[1] + (y + 0.5) * box[3] / 350 };
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', Object.assign({ type, button, clickCount: 1 }, at));
}

// The left button pressed at one screen pixel, moved and let go at another.
async function drag(page, [x1, y1, x2, y2]) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('screen')
    .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()`);
  const at = (x, y) => ({ x: box[0] + (x + 0.5) * box[2] / 640, y: box[1] + (y + 0.5) * box[3] / 350 });
  const steps = [['mousePressed', x1, y1], ['mouseMoved', x2, y2], ['mouseReleased', x2, y2]];
  for (const [type, x, y] of steps)
    await page.send('Input.dispatchMouseEvent',
      Object.assign({ type, button: 'left', clickCount: type === 'mouseMoved' ? 0 : 1 }, at(x, y)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(page, expression, what, ms = 20000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await page.evaluate(expression)) return;
    await sleep(10);
  }
  throw new Error('timed out waiting for ' + what);
}

const waitIdle = (page) => waitFor(page, 'kalivo.idle && kalivo.idle()', 'the program to wait for a key');

async function typeScript(page, keys) {
  for (const item of parseScript(keys)) {
    if (item.busy) {
      // The computation must still be running when the key goes in.
      await sleep(150);
      if (await page.evaluate('kalivo.idle()')) throw new Error('the computation ended before <Busy>');
    } else {
      await waitIdle(page);
    }
    if (item.drag) await drag(page, item.drag);
    else if (item.click) await click(page, item.click, item.x, item.y);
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

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i++) n += a[i] !== b[i];
  return n;
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('Runtime.exceptionThrown', (p) => errors.push(p.exceptionDetails.exception
    ? p.exceptionDetails.exception.description : p.exceptionDetails.text));
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Page.navigate', { url });
  await waitFor(page, 'window.kalivo && kalivo.mode !== ""', 'the page to start');
  page.errors = errors;
  return page;
}

async function reload(page) {
  await page.send('Page.reload', {});
  await sleep(200);
  await waitFor(page, 'window.kalivo && kalivo.mode !== "" && kalivo.frames > 0', 'the reloaded page');
}

let passed = 0, failed = 0;
async function check(name, body) {
  try {
    let timer;
    await Promise.race([body(), new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error('took over 90 s')), 90000);
    })]).finally(() => clearTimeout(timer));
    passed++;
    console.log('ok   ' + name);
  } catch (e) {
    failed++;
    console.log('FAIL ' + name + ': ' + (e && e.stack || e));
  }
}
function expect(condition, what) { if (!condition) throw new Error(what); }

async function runMode(browser, port, mode) {
  const url = `http://127.0.0.1:${port}/kalivo.html`;
  const said = mode === 'worker' ? 'Web Worker' : 'main thread';

  await check(`${mode}: the page says where it runs`, async () => {
    const page = await openPage(browser, url);
    expect(await page.evaluate('kalivo.mode') === mode, 'mode ' + await page.evaluate('kalivo.mode'));
    const text = await page.evaluate('document.getElementById("mode").textContent');
    expect(text.includes(said), 'the page says: ' + text);
    await page.send('Page.close');
  });

  for (const script of SCRIPTS) {
    await check(`${mode}: ${script.name}`, async () => {
      const page = await openPage(browser, url);
      await typeScript(page, script.keys);
      const wrong = differing(await canvasPixels(page), nativeScreen([script.keys]));
      expect(wrong === 0, `${wrong} pixels differ from the native screenshot`);
      expect(page.errors.length === 0, 'errors in the page: ' + page.errors.join('; '));
      await page.send('Page.close');
    });
  }

  await check(`${mode}: Quit ends the program, the page says so and keeps the last frame`, async () => {
    const page = await openPage(browser, url);
    await typeScript(page, 'UQy');
    await waitFor(page, 'document.getElementById("mode").textContent.includes("has ended (status 0)")',
                  'the page to say the program ended');
    const wrong = differing(await canvasPixels(page), nativeScreen(['UQy']));
    expect(wrong === 0, `${wrong} pixels differ from the native screenshot`);
    await page.send('Page.close');
  });

  await check(`${mode}: handled keys do not reach the browser, others do`, async () => {
    const page = await openPage(browser, url);
    await waitIdle(page);
    await page.evaluate(`window.prevented = [];
      window.addEventListener('keydown', (e) => prevented.push(e.key + ':' + e.defaultPrevented)); 1`);
    await pressKey(page, 'F5');
    await pressKey(page, 'Tab');
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'r', code: 'KeyR',
                                                windowsVirtualKeyCode: 82, modifiers: 2 });
    const seen = await page.evaluate('prevented.join(" ")');
    expect(seen === 'F5:true Tab:true r:false', 'keydown events: ' + seen);
    await page.send('Page.close');
  });

  await check(`${mode}: user equations are kept across a reload; Save, the printer and listings offer downloads`, async () => {
    const page = await openPage(browser, url);
    // A fresh start: nothing kept from earlier runs.
    await page.evaluate(`new Promise((resolve) => { const r = indexedDB.open('kalivo', 1);
      r.onsuccess = () => { const t = r.result.transaction('files', 'readwrite');
        t.objectStore('files').clear(); t.oncomplete = () => { r.result.close(); resolve(1); }; }; })`);
    await reload(page);
    const add = 'UAa\nosc\n1\n2\n1\na\n0.5\n0\nx2\n-a*x1\n';
    await typeScript(page, add);
    await sleep(300);   // the IndexedDB writes commit
    const kept = await page.evaluate(`new Promise((resolve) => { const r = indexedDB.open('kalivo', 1);
      r.onsuccess = () => { const q = r.result.transaction('files').objectStore('files').getAllKeys();
        q.onsuccess = () => { r.result.close(); resolve(q.result.join(' ')); }; }; })`);
    expect(kept.includes('/files/userdef') && kept.includes('/files/osc.e'), 'kept in IndexedDB: ' + kept);
    await reload(page);
    const use = 'Eosc\nG' + 'USscreen.sav\n' + 'Ey' + 'Worbit.txt\n';
    await typeScript(page, use);
    const dir = fs.mkdtempSync(path.join(TMP, 'files-'));
    fs.cpSync(path.join(ROOT, 'files'), path.join(dir, 'files'), { recursive: true });
    const wrong = differing(await canvasPixels(page), nativeScreen([add, use], dir));
    expect(wrong === 0, `${wrong} pixels differ from the native screenshot`);
    const offered = await page.evaluate(`Array.from(document.querySelectorAll('#downloads a'))
      .map((a) => a.download).join(' ')`);
    expect(offered === 'screen.sav kalivo-epson-1.pdf orbit.txt', 'downloads offered: ' + offered);
    const download = (i) => page.evaluate(`fetch(document.querySelectorAll('#downloads a')[${i}].href)
      .then((r) => r.arrayBuffer()).then((b) => btoa(String.fromCharCode(...new Uint8Array(b))))`)
      .then((b64) => Buffer.from(b64, 'base64'));
    const native = (name) => fs.readFileSync(path.join(dir, name));
    expect((await download(0)).equals(native('screen.sav')), 'the saved screen differs');
    // The page's PDF writer is not cairo's: a one-ink page, not the same bytes.
    const print = (await download(1)).toString('latin1');
    expect(print.startsWith('%PDF-1.4') && print.includes('/BitsPerComponent 1'), 'the print is no one-ink PDF');
    expect((await download(2)).equals(native('orbit.txt')), 'the listing differs');
    await page.send('Page.close');
  });
}

// Status and isolation header of one request, the path sent as it is.
function fetchRaw(port, requestPath) {
  return new Promise((resolve, reject) => {
    require('http').get({ host: '127.0.0.1', port, path: requestPath }, (response) => {
      response.resume();
      resolve([response.statusCode, response.headers['cross-origin-embedder-policy'] || '']);
    }).on('error', reject);
  });
}

// Status and X-Content-Type-Options of one request with that method.
function fetchWith(port, method, requestPath) {
  return new Promise((resolve, reject) => {
    const request = require('http').request({ host: '127.0.0.1', port, method, path: requestPath }, (response) => {
      response.resume();
      resolve([response.statusCode, response.headers['x-content-type-options'] || '']);
    });
    request.on('error', reject);
    request.end();
  });
}

// The node build on each script: the same screenshot and transcript as the
// native program, its PNG written without cairo.
async function checkNodeBuild() {
  await check('node build: the native screenshots and transcripts', async () => {
    for (const script of SCRIPTS) {
      const file = path.join(TMP, 'node-keys.txt');
      fs.writeFileSync(file, script.keys);
      const outputs = {};
      for (const [name, command, args] of [['native', NATIVE, []],
          ['node', process.execPath, ['--no-experimental-fetch', path.join(ROOT, 'build-web/kalivo.js')]]]) {
        const png = path.join(TMP, name + '.png'), transcript = path.join(TMP, name + '.txt');
        fs.rmSync(transcript, { force: true });
        execFileSync(command, args.concat(['--keys', file, '--screenshot', png, '--transcript', transcript]),
                     { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] });
        outputs[name] = { rgb: readPng(png).rgb, transcript: fs.readFileSync(transcript, 'utf8') };
      }
      const wrong = differing(outputs.node.rgb, outputs.native.rgb);
      expect(wrong === 0, `${script.name}: ${wrong} pixels differ`);
      expect(outputs.node.transcript === outputs.native.transcript, `${script.name}: the transcripts differ`);
    }
  });
}

async function checkServer(isolatedPort, plainPort) {
  await check('the server sends the page, and nothing outside its folder', async () => {
    const seen = [];
    // The repository's README lies just outside build-web/.
    // A malformed escape is answered 400, and the requests after it are served.
    for (const p of ['/', '/%E0%A4%A', '/kalivo-worker.wasm', '/../README.md', '/%2e%2e/README.md', '/..%2fREADME.md',
                     '/%2e%2e%2f..%2fREADME.md'])
      seen.push(p + ' ' + (await fetchRaw(isolatedPort, p)).join(' '));
    seen.push('plain / ' + (await fetchRaw(plainPort, '/')).join(' '));
    const expected = ['/ 200 require-corp', '/%E0%A4%A 400 ', '/kalivo-worker.wasm 200 require-corp', '/../README.md 404 ',
                      '/%2e%2e/README.md 404 ', '/..%2fREADME.md 404 ', '/%2e%2e%2f..%2fREADME.md 404 ', 'plain / 200 '];
    expect(seen.join('; ') === expected.join('; '), 'answers: ' + seen.join('; '));
  });
  await check('the server sends only the page\'s files, to GET and HEAD', async () => {
    // A link named as a page file, leading out of the served folder.
    const linked = path.join(TMP, 'linked');
    fs.mkdirSync(linked, { recursive: true });
    fs.rmSync(path.join(linked, 'kalivo.html'), { force: true });
    fs.symlinkSync(path.join(ROOT, 'README.md'), path.join(linked, 'kalivo.html'));
    const outside = createServer(linked, true);
    await new Promise((resolve) => outside.listen(0, '127.0.0.1', resolve));
    const seen = [];
    for (const [method, p] of [['GET', '/%00'], ['GET', '/CMakeCache.txt'], ['GET', '/kalivo.js'],
                               ['POST', '/'], ['DELETE', '/kalivo.html'], ['HEAD', '/'], ['GET', '/kalivo-page.js']])
      seen.push(method + ' ' + p + ' ' + (await fetchWith(isolatedPort, method, p)).join(' '));
    seen.push('linked ' + (await fetchWith(outside.address().port, 'GET', '/')).join(' '));
    outside.close();
    const expected = ['GET /%00 404 nosniff', 'GET /CMakeCache.txt 404 nosniff', 'GET /kalivo.js 404 nosniff',
                      'POST / 405 nosniff', 'DELETE /kalivo.html 405 nosniff', 'HEAD / 200 nosniff',
                      'GET /kalivo-page.js 200 nosniff', 'linked 404 nosniff'];
    expect(seen.join('; ') === expected.join('; '), 'answers: ' + seen.join('; '));
  });
}

(async () => {
  const servers = [createServer(path.join(ROOT, 'build-web'), true),
                   createServer(path.join(ROOT, 'build-web'), false)];
  await Promise.all(servers.map((s) => new Promise((resolve) => s.listen(0, '127.0.0.1', resolve))));
  await checkNodeBuild();
  await checkServer(servers[0].address().port, servers[1].address().port);
  const browser = await launchChromium();
  try {
    await runMode(browser, servers[0].address().port, 'worker');
    await runMode(browser, servers[1].address().port, 'main');
  } finally {
    await browser.close();
    servers.forEach((s) => s.close());
    fs.rmSync(TMP, { recursive: true, force: true });
  }
  console.log(`page_test: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  fs.rmSync(TMP, { recursive: true, force: true });
  process.exit(1);
});
