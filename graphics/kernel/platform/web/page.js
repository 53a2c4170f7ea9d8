// The page side of the browser build: the canvas, the keyboard, the files
// kept in IndexedDB across visits, downloads of the files the program
// writes, and the choice of where the core runs: a Web Worker blocking on a
// shared key ring where the page is cross-origin isolated, otherwise the
// page's main thread (the ASYNCIFY build). The named keys come from
// kalivo-keys.js (self.kalivoKeys), loaded before this script.
(() => {
  'use strict';

  // Shared layouts, the same in core_pre.js (ORDER SHARED LAYOUT).
  const KEY_WRITTEN = 0, KEY_READ = 1, KEY_STATE = 2, KEY_WAKE = 3, KEY_RING = 4, KEY_RING_SIZE = 256;
  const STATE_WAITING = 1, STATE_ENDED = 3;
  const FRAME_SERIAL = 0, FRAME_PALETTE = 4, FRAME_PIXELS = 4 * 20;
  const SHARE_CALL = 0, SHARE_ANSWER = 1, SHARE_LENGTH = 2, SHARE_GENERATION = 3, SHARE_FILES = 16;
  const CALL_ANSWERED = 2, SHARE_BYTES = 16 << 20;
  const MAIL_LENGTH = 0, MAIL_ANSWER = 1, MAIL_FILES = 16, MAIL_BYTES = 4 << 20;
  // ORDER SHARE CALLS (shell/web_main.cpp) and their answers (shell/shared_library.h).
  const SHARE_TAKE = 0, SHARE_KEEP = 1, SHARE_GIVE_BACK = 2, SHARE_REFRESH = 3;
  const SHARE_DONE = 0, SHARE_BUSY = 1, SHARE_FAILED = 2, SHARE_CHANGED = 3;
  const WIDTH = 640, HEIGHT = 350;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(WIDTH, HEIGHT);
  const rgba = new Uint32Array(image.data.buffer);
  const colours = new Uint32Array(16);
  const status = document.getElementById('mode');

  // threads: the threads the program computes on (the orbit diagram's, in a Worker).
  const kalivo = window.kalivo = { mode: '', firstFrameMs: -1, frames: 0, threads: 1 };

  // What goes wrong around the program is said under the screen, newest last.
  const notices = document.getElementById('notices');
  function say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    notices.appendChild(line);
  }

  // Promises of the page's moments, for tests and measurements: started
  // (the mode is chosen), firstFrame (its time, as firstFrameMs) and ended
  // (the program's exit status).
  const settle = {};
  kalivo.started = new Promise((resolve) => { settle.started = resolve; });
  kalivo.firstFrame = new Promise((resolve) => { settle.firstFrame = resolve; });
  kalivo.ended = new Promise((resolve) => { settle.ended = resolve; });

  const WHAT_TO_DO = 'Reload the page; if that does not help, serve the folder over HTTP ' +
                     '(make web-serve) and open the address it gives.';
  // Without its key table the page can take no key: said, and nothing started.
  if (!Array.isArray(self.kalivoKeys)) {
    kalivo.mode = 'none';
    status.textContent = `KALIVO could not start: kalivo-keys.js could not be loaded. ${WHAT_TO_DO}`;
    settle.started(kalivo.mode);
    return;
  }

  function draw(pixels, palette) {
    for (let i = 0; i < 16; i++) {
      const c = palette[i];   // 0xRRGGBB into little-endian RGBA
      colours[i] = 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    for (let p = 0; p < WIDTH * HEIGHT; p++) rgba[p] = colours[pixels[p] & 15];
    context.putImageData(image, 0, 0);
    if (kalivo.firstFrameMs < 0) {
      kalivo.firstFrameMs = performance.now();
      firstFrame();
    }
    kalivo.frames++;
  }

  // ---- the screen's size: the 640 x 350 pixels on the 4:3 shape of the
  // original display, each screen column on a whole number of device
  // pixels where two or more fit across, else on one to two (none lost);
  // a window narrower than 640 device pixels scrolls rather than drop
  // columns. The left edge sits on a device pixel.
  function fitScreen() {
    // Measured without the screen, so that its old size does not widen a
    // phone's layout viewport.
    canvas.style.width = canvas.style.height = '0px';
    const inside = document.documentElement.clientWidth;
    sizeScreen(inside);
    // The screen made the page scroll down: sized again inside the scrollbar.
    const narrower = document.documentElement.clientWidth;
    if (narrower < inside) sizeScreen(narrower);
  }
  // The width inside the vertical scrollbar, if any.
  function sizeScreen(inside) {
    const ratio = window.devicePixelRatio || 1;
    // The buttons and the status line stay in view under it (gaps and padding included).
    const below = document.getElementById('tools').offsetHeight + document.getElementById('soft-keys').offsetHeight +
                  document.getElementById('equation-tools').offsetHeight +
                  status.offsetHeight + 52;
    const room = Math.min(inside - 16, (window.innerHeight - below) * 4 / 3) * ratio / WIDTH;
    const scale = room >= 2 ? Math.floor(room) : Math.max(room, 1);
    // Both sides on whole device pixels.
    const across = Math.floor(scale * WIDTH), down = Math.round(across * 3 / 4);
    const width = across / ratio;
    // Centred in the window, but clear of the scrollbar.
    const centred = Math.round((window.innerWidth - 16 - width) / 2 * ratio) / ratio;
    const left = Math.max(0, Math.min(centred, Math.floor((inside - 16 - width) * ratio) / ratio));
    canvas.style.width = `${width}px`;
    canvas.style.height = `${down / ratio}px`;
    canvas.style.marginLeft = `${left}px`;
    kalivo.scale = scale;
  }
  fitScreen();
  window.addEventListener('resize', fitScreen);
  // A scrollbar that comes as the page's text grows is no resize of the
  // window: the screen is fitted again once part of it is under one.
  if (typeof ResizeObserver === 'function') {
    new ResizeObserver(() => {
      if (canvas.getBoundingClientRect().right > document.documentElement.clientWidth) fitScreen();
    }).observe(document.documentElement);
  }
  document.addEventListener('fullscreenchange', fitScreen);
  const fullscreen = document.getElementById('fullscreen');
  fullscreen.hidden = !document.fullscreenEnabled;
  fullscreen.addEventListener('click', () => {
    document.documentElement.requestFullscreen().then(() => canvas.focus(),
      (error) => say(`Full screen is not allowed here: ${error.message}.`));
  });

  // ---- keys: the same codes as the window (extended keys as 0, scan code)
  const NAMED = new Map();
  for (const row of self.kalivoKeys) {
    if (row.key && !NAMED.has(row.key)) NAMED.set(row.key, row.extended ? [0, row.code] : [row.code]);
  }

  function codesOf(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return null;
    if (NAMED.has(event.key)) return NAMED.get(event.key);
    if (event.key.length !== 1) return null;
    const c = event.key.charCodeAt(0);
    return (c >= 32 && c < 127) || (c >= 160 && c <= 255) ? [c] : null;
  }

  let pushKeys = null;   // set by the mode that runs

  // Keys go to the program while the screen, the soft keyboard's input or
  // nothing has the focus; a button or file chooser of the page keeps its
  // own (Tab, Enter, Space). Tab is a key of the program: Shift+Tab leaves
  // the screen for the page's first control.
  const keysToProgram = () => [null, document.body, canvas, softInput].includes(document.activeElement);
  function firstControl() {
    return document.querySelector('#soft-keys:not([hidden]) button, #tools button:not([hidden]), #tools input');
  }
  // A button clicked or a file chosen with the pointer gives the keys back
  // to the screen; one pressed from the keyboard keeps the focus.
  const backToScreen = () => canvas.focus({ preventScroll: true });
  document.addEventListener('click', (event) => {
    if (event.detail > 0 && event.target.closest('#tools button, #equation-tools button')) backToScreen();
  });
  document.addEventListener('change', (event) => {
    if (event.target.type === 'file') backToScreen();
  });
  window.addEventListener('keydown', (event) => {
    if (!keysToProgram()) return;
    if (event.key === 'Tab' && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      firstControl().focus();
      return;
    }
    const codes = codesOf(event);
    if (!codes || !pushKeys) return;
    event.preventDefault();   // handled keys do not reach the browser (F5, Tab, Backspace)
    pushKeys(codes);
  });

  // Text as the keys that type it: a line end as Enter, a tab as a space,
  // the minus signs and dashes of other writing as '-'. A character
  // without a key is left out and named in a notice (how: 'pasted', 'typed').
  const AS_MINUS = /[\u2010-\u2015\u2212\uFE63\uFF0D]/;
  function typedCodes(text, how) {
    const codes = [], dropped = new Set();
    for (const c of text.replace(/\r\n?/g, '\n')) {
      const code = c === '\n' ? 13 : c === '\t' ? 32 : AS_MINUS.test(c) ? 45 : c.codePointAt(0);
      if (code === 13 || (code >= 32 && code < 127) || (code >= 160 && code <= 255)) codes.push(code);
      else dropped.add(c);
    }
    if (dropped.size) {
      const named = [...dropped].map((c) => `\u201c${c}\u201d (U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')})`);
      say(`Left out of the ${how} text, having no key: ${named.join(', ')}.`);
    }
    return codes;
  }

  // Pasted text is typed.
  window.addEventListener('paste', (event) => {
    if (!pushKeys) return;
    event.preventDefault();
    const codes = typedCodes(event.clipboardData.getData('text/plain'), 'pasted');
    if (codes.length > KEY_RING_SIZE - kalivo.pending()) {
      say(`Only ${KEY_RING_SIZE} keys can wait at a time: paste ${codes.length} characters in smaller pieces.`);
      return;
    }
    pushKeys(codes);
  });

  // A right click on the canvas, at its screen pixel, when pressed; the left
  // button when let go: a click where it was pressed, or a drag from there
  // when it moved 3 pixels or more. The 0 that starts the pair carries the
  // pixel as CLICK_AT + y * 640 + x, a drag's end coming first as
  // DRAG_TO + y * 640 + x (ORDER CLICK CODE in web_backend.cpp).
  const CLICK_AT = 0x10000, DRAG_TO = 0x20000;
  const SCAN_CLICK = 240, SCAN_RIGHT_CLICK = 241, SCAN_DRAG = 242;
  let pressed = null;
  function screenPixel(event, clamp) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * WIDTH / box.width);
    const y = Math.floor((event.clientY - box.top) * HEIGHT / box.height);
    if (clamp) return [Math.min(Math.max(x, 0), WIDTH - 1), Math.min(Math.max(y, 0), HEIGHT - 1)];
    return x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT ? null : [x, y];
  }
  // Pointer events, whose positions keep their fractions (a mouse event's
  // are whole CSS pixels, a screen pixel off on a scaled canvas).
  const rightClick = (at) => pushKeys([CLICK_AT + at[1] * WIDTH + at[0], SCAN_RIGHT_CLICK]);
  // A finger held still for LONG_PRESS_MS is a right click. A second finger
  // (a pinch) or a touch the browser takes over ends the press unanswered.
  // The key row a touch shows comes after the gesture, which is read with
  // the layout it started on.
  const LONG_PRESS_MS = 500;
  let longPress = null;
  function endPress() {
    clearTimeout(longPress);
    longPress = null;
    pressed = null;
  }
  canvas.addEventListener('pointerdown', (event) => {
    // The keys go to the program again (the default, which would focus the screen, is prevented).
    if (document.activeElement !== softInput) canvas.focus({ preventScroll: true });
    if (pressed && pressed.id !== event.pointerId) return endPress();
    if (!pushKeys || (event.button !== 0 && event.button !== 2)) return;
    const at = screenPixel(event, false);
    if (!at) return;
    event.preventDefault();
    if (event.button === 2) return rightClick(at);
    endPress();
    pressed = { at, id: event.pointerId, touch: event.pointerType === 'touch' };
    if (!pressed.touch) return;
    longPress = setTimeout(() => {
      endPress();
      if (pushKeys) rightClick(at);
      showSoftKeys();
      canvas.dispatchEvent(new Event('kalivo-long-press'));
    }, LONG_PRESS_MS);
  });
  canvas.addEventListener('pointermove', (event) => {
    const at = longPress && pressed.id === event.pointerId && screenPixel(event, true);
    if (at && (Math.abs(at[0] - pressed.at[0]) >= 3 || Math.abs(at[1] - pressed.at[1]) >= 3)) {
      clearTimeout(longPress);
      longPress = null;
    }
  });
  window.addEventListener('pointercancel', (event) => {
    if (pressed && pressed.id === event.pointerId) endPress();
  });
  window.addEventListener('pointerup', (event) => {
    if (!pressed || pressed.id !== event.pointerId || event.button !== 0) return;
    const from = pressed.at, touch = pressed.touch, still = longPress !== null;
    endPress();
    if (pushKeys) {
      const to = screenPixel(event, true), start = CLICK_AT + from[1] * WIDTH + from[0];
      if (Math.abs(to[0] - from[0]) >= 3 || Math.abs(to[1] - from[1]) >= 3)
        pushKeys([DRAG_TO + to[1] * WIDTH + to[0], start, SCAN_DRAG]);
      else
        pushKeys([start, SCAN_CLICK]);
    }
    if (!touch) return;
    showSoftKeys();
    // A tap also opens the soft keyboard.
    if (still) softInput.focus();
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- phones and tablets: a hidden input that takes the soft keyboard's
  // text (its keydowns come as 'Unidentified'), and a row of the keys a
  // soft keyboard lacks, shown at the first touch or on a touch screen.
  const softInput = document.getElementById('soft-input');
  // A keyboard that composes words (a phone's) sends each step of the word
  // as it grows: only the committed text is typed, taken from the input's
  // value by whichever of 'input' and 'compositionend' comes first.
  function typeSoftInput(inputType) {
    const codes = [];
    if (inputType === 'insertLineBreak') codes.push(13);
    else if (inputType === 'deleteContentBackward' && softInput.value === '') codes.push(8);
    codes.push(...typedCodes(softInput.value, 'typed'));
    softInput.value = '';
    if (pushKeys && codes.length) pushKeys(codes);
  }
  softInput.addEventListener('input', (event) => {
    if (!event.isComposing) typeSoftInput(event.inputType);
  });
  softInput.addEventListener('compositionend', () => typeSoftInput(''));
  const softKeys = document.getElementById('soft-keys');
  const SOFT_KEYS = ['Esc', 'Enter', 'Bksp', 'Tab', 'Left', 'Right', 'Up', 'Down', 'PgUp', 'PgDn',
                     'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8'];
  for (const name of SOFT_KEYS) {
    const row = self.kalivoKeys.find((key) => key.script === name);
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.dataset.key = name;
    // Pressed, not clicked: the soft keyboard keeps its focus.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (pushKeys) pushKeys(row.extended ? [0, row.code] : [row.code]);
    });
    button.addEventListener('mousedown', (event) => event.preventDefault());
    // Pressed by the keyboard or a screen reader: a click with no pointer.
    button.addEventListener('click', (event) => {
      if (event.detail === 0 && pushKeys) pushKeys(row.extended ? [0, row.code] : [row.code]);
    });
    softKeys.appendChild(button);
  }
  function showSoftKeys() {
    if (!softKeys.hidden) return;
    softKeys.hidden = false;
    fitScreen();
  }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) showSoftKeys();

  // ---- files kept across visits: everything the program writes in files/
  // The result of an IndexedDB request as a promise.
  const requested = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

  const store = {
    db: null,
    async open() {
      if (!window.indexedDB) return;
      const request = indexedDB.open('kalivo', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      store.db = await requested(request);
    },
    async all() {
      if (!store.db) return [];
      const files = store.db.transaction('files').objectStore('files');
      const [keys, values] = await Promise.all([requested(files.getAllKeys()), requested(files.getAll())]);
      return keys.map((key, i) => [key, values[i]]);
    },
    writes: new Set(),   // the writes not yet committed, as promises
    // The files ([path, bytes or null]) in one transaction: all or none are
    // kept. A deleted file is kept as null, so that a shipped file stays deleted.
    putAll(files) {
      if (!store.db) return Promise.reject(new Error('the browser keeps no files for this page'));
      const done = new Promise((resolve, reject) => {
        const transaction = store.db.transaction('files', 'readwrite');
        const objects = transaction.objectStore('files');
        for (const [path, bytes] of files) objects.put(bytes, path);
        transaction.oncomplete = resolve;
        transaction.onerror = transaction.onabort = () => reject(transaction.error);
      });
      store.writes.add(done);
      const settled = () => store.writes.delete(done);
      done.then(settled, settled);
      return done;
    },
    // A file written outside an edit: kept on its own, a failure said.
    put(path, bytes) {
      store.putAll([[path, bytes]]).catch((error) => say(`${path} could not be kept: ${describe(error)}.`));
    },
  };
  kalivo.whenStored = () => Promise.all(store.writes);

  const describe = (error) => (error && (error.name === 'QuotaExceededError'
    ? 'the browser\u2019s storage for this page is full' : error.message || error.name)) || 'unknown error';

  // ---- files/ shared by the tabs of this page: an equation edit holds the
  // 'kalivo-files' lock, starts from the latest kept files, keeps its own in
  // one transaction and tells the other tabs, which read them again before
  // their next Equation list.
  const share = {
    generation: 0,        // changes other tabs announced
    onChange: null,       // the mode's way of telling the core
    release: null,        // lets the lock go while this tab edits
    batch: null,          // the edit's files, kept together
    base: null,           // the kept files the edit started from
    unkept: null,         // { files, base } of an edit the browser refused
    channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel('kalivo-files') : null,
  };
  if (share.channel) {
    share.channel.onmessage = () => {
      share.generation++;
      if (share.onChange) share.onChange(share.generation);
    };
  }

  // Resolves with true once the lock is held, false when another tab holds it.
  function lockFiles() {
    if (!navigator.locks) {
      say('This browser cannot lock the kept files across tabs: edit equations in one tab at a time.');
      share.release = () => {};
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      navigator.locks.request('kalivo-files', { ifAvailable: true }, (lock) => {
        if (!lock) return resolve(false);
        return new Promise((release) => {
          share.release = release;
          resolve(true);
        });
      }).catch((error) => {
        say(`The kept files cannot be locked: ${describe(error)}.`);
        resolve(false);
      });
    });
  }

  // The latest kept files, and what the core puts in place: those, with
  // this tab's unkept edit over them.
  async function latestFiles(code) {
    try {
      const stored = await store.all();
      return { code, files: withUnkept(stored), stored };
    } catch (error) {
      say(`The kept files cannot be read: ${describe(error)}.`);
      return { code: SHARE_FAILED };
    }
  }

  // An edit the browser refused to keep stays in this tab over the kept
  // files it started from, and is kept again with the next edit. Once
  // another tab has changed them, it cannot be laid over theirs: it is
  // given up, said, and its files that the kept ones lack are removed, so
  // that no description file is left without its record.
  function withUnkept(stored) {
    const unkept = share.unkept;
    if (!unkept) return stored;
    const over = new Map(stored);
    if (sameFiles(stored, unkept.base)) {
      for (const [path, bytes] of unkept.files) over.set(path, bytes);
      return [...over];
    }
    share.unkept = null;
    say('The equation edit this tab could not keep is given up: another tab has changed the equations since.');
    for (const path of unkept.files.keys()) if (!over.get(path)) over.set(path, null);
    return [...over];
  }

  const sameBytes = (a, b) => (a === null || b === null ? a === b
    : a.length === b.length && a.every((byte, i) => byte === b[i]));
  const sameFiles = (a, b) => a.length === b.length &&
    a.every(([path, bytes], i) => path === b[i][0] && sameBytes(bytes, b[i][1]));

  async function keepBatch() {
    const files = [...share.batch];
    share.batch = new Map();
    if (files.length === 0) return SHARE_DONE;
    try {
      await store.putAll(files);
      share.unkept = null;
      if (share.channel) share.channel.postMessage('changed');
      return SHARE_DONE;
    } catch (error) {
      share.unkept = { files: new Map(files), base: share.base };
      say(`The equation edit could not be kept: ${describe(error)}. It holds in this tab while no other tab ` +
          'changes the equations, and the next edit here keeps it again.');
      return SHARE_FAILED;
    }
  }

  async function takeFiles() {
    if (!(await lockFiles())) return { code: SHARE_BUSY };
    share.batch = new Map();
    const answer = await latestFiles(SHARE_DONE);
    if (answer.code !== SHARE_DONE) {
      giveBack();
      return answer;
    }
    share.base = answer.stored;
    // Kept again with this edit.
    if (share.unkept) share.batch = new Map(share.unkept.files);
    return answer;
  }

  function giveBack() {
    share.batch = null;
    if (share.release) share.release();
    share.release = null;
  }

  // A call of the core: resolves with { code, files (to put in place) }, never rejects.
  async function shareCall(what) {
    if (what === SHARE_TAKE) return takeFiles();
    if (what === SHARE_REFRESH) return latestFiles(SHARE_CHANGED);
    if (!share.batch) return { code: SHARE_DONE };
    const code = await keepBatch();
    if (what === SHARE_GIVE_BACK) giveBack();
    return { code };
  }
  kalivo.shareGeneration = () => share.generation;

  // The files packed for the worker (core_pre.js, kalivoUnpackFiles).
  function packFiles(files) {
    const header = new TextEncoder().encode(JSON.stringify(files.map(([path, bytes]) =>
      [path, bytes ? bytes.length : -1])));
    let size = 4 + header.length;
    for (const [, bytes] of files) size += bytes ? bytes.length : 0;
    const packed = new Uint8Array(size);
    new DataView(packed.buffer).setUint32(0, header.length, true);
    packed.set(header, 4);
    let at = 4 + header.length;
    for (const [, bytes] of files) {
      if (!bytes) continue;
      packed.set(bytes, at);
      at += bytes.length;
    }
    return packed;
  }

  const downloads = document.getElementById('downloads');
  const links = new Map();
  // The newest file first, with its size; the line above the list names
  // the file just written.
  const written = document.getElementById('written');
  const sizeText = (bytes) => (bytes < 1024 ? `${bytes} bytes` : `${(bytes / 1024).toFixed(1)} KB`);
  function offerDownload(path, bytes) {
    const name = path.replace(/^.*\//, '');
    let link = links.get(path);
    if (link) {
      URL.revokeObjectURL(link.href);
    } else {
      link = document.createElement('a');
      links.set(path, link);
      link.download = name;
      const item = document.createElement('li');
      item.append(link, document.createElement('span'));
    }
    link.textContent = name;
    link.nextSibling.textContent = ` (${sizeText(bytes.length)})`;
    link.href = URL.createObjectURL(new Blob([bytes]));
    downloads.prepend(link.parentNode);
    document.getElementById('download-box').hidden = false;
    written.textContent = `Written: ${name} (${sizeText(bytes.length)}), to download below.`;
    written.dataset.path = path;
  }

  // A file gone (removed, or renamed to its final name) is no longer offered.
  function withdrawDownload(path) {
    const link = links.get(path);
    if (!link) return;
    URL.revokeObjectURL(link.href);
    link.parentNode.remove();
    links.delete(path);
    if (links.size === 0) document.getElementById('download-box').hidden = true;
    if (written.dataset.path === path) written.textContent = '';
  }

  // The screen as the canvas holds it, 640 x 350, as a PNG download.
  document.getElementById('save-png').addEventListener('click', () => {
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.download = 'kalivo-screen.png';
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, 'image/png');
  });

  const LOCK_FILE = '/files/lock';
  function fileEvent(message) {
    // files/lock only stands for the lock across tabs, which it does not hold.
    const kept = Boolean(message.path) && message.path.startsWith('/files/') && message.path !== LOCK_FILE;
    const keep = (bytes) => {
      if (share.batch) share.batch.set(message.path, bytes);
      else store.put(message.path, bytes);
    };
    if (message.kind === 'file') {
      if (kept) keep(message.bytes);
      else offerDownload(message.path, message.bytes);
    } else if (message.kind === 'delete') {
      if (kept) keep(null);
      else withdrawDownload(message.path);
    } else if (message.kind === 'transfer') {
      transferDone(message);
    } else if (message.kind === 'unreadable') {
      say(`${message.path} was written but cannot be read back (${message.message}).`);
    }
  }

  // The line under the screen: how the load goes until the first frame,
  // then where the program runs.
  const running = { text: '', shown: false };
  kalivo.loadingTexts = [];
  function loading(text) {
    // Emscripten's own states ("Running...", "") say nothing to a user.
    const amount = /\((\d+)\/(\d+)\)/.exec(text);
    if (running.shown || !amount) return;
    const kb = (bytes) => Math.ceil(Number(bytes) / 1024);
    status.textContent = `Loading KALIVO\u2026 ${kb(amount[1])} of ${kb(amount[2])} KB`;
    kalivo.loadingTexts.push(status.textContent);
    if (amount[1] === amount[2]) watchStart();
  }
  // A core loaded whole that shows no frame may lack a file whose failure
  // reaches no handler (a Worker's thread script): once it is late, the
  // files the server lacks are named. A core merely slow is not disturbed.
  const START_PATIENCE_MS = 3000;
  let startWatch = null;
  function watchStart() {
    if (startWatch) return;
    startWatch = setTimeout(() => { if (!running.shown) kalivo.missing = nameMissingFiles(); },
                            START_PATIENCE_MS);
  }
  function firstFrame() {
    running.shown = true;
    status.textContent = running.text;
    settle.firstFrame(kalivo.firstFrameMs);
  }

  function failed(what) {
    if (!pushKeys && !running.text) return;   // said already
    const started = running.shown;
    pushKeys = null;
    running.shown = true;
    // An error event's own text can be no more than "[object Event]".
    const said = /\[object \w+\]/.test(what) ? 'part of the program failed to load' : what;
    status.textContent = started ? `KALIVO stopped: ${said}. Reload the page to start again.`
                                 : `KALIVO could not start: ${said}. ${WHAT_TO_DO}`;
    running.text = '';
    if (!started) kalivo.missing = nameMissingFiles();
  }

  // A core that did not start: its files the server does not have, named.
  const CORE_FILES = {
    worker: ['kalivo-boot.js', 'kalivo-worker.js', 'kalivo-worker.worker.js', 'kalivo-worker.wasm', 'kalivo-worker.data'],
    main: ['kalivo-main.js', 'kalivo-main.wasm', 'kalivo-main.data'],
  };
  async function nameMissingFiles() {
    if (running.shown && running.text) return [];   // it started after all
    const names = CORE_FILES[kalivo.mode] || [];
    const there = await Promise.all(names.map((name) =>
      fetch(name, { method: 'HEAD', cache: 'no-store' }).then((response) => response.ok, () => false)));
    const missing = names.filter((name, i) => !there[i]);
    if (missing.length && !(running.shown && running.text)) {
      status.textContent = `KALIVO could not start: the server has no ${missing.join(', ')}. ` +
                           'Reload the page; if that does not help, build the page again (make web) ' +
                           'and serve its folder over HTTP (make web-serve).';
    }
    return missing;
  }

  function ended(code) {
    pushKeys = null;
    running.text = '';
    status.textContent += ` KALIVO has ended (status ${code}); reload the page to start again.`;
    settle.ended(code);
  }

  // Idle: the program waits for a key and none is queued. whenIdle() and
  // whenTaken() (the queued keys read) are settled by the state changes the
  // mode reports through stateChanged.
  const waiters = [];
  function stateChanged() {
    for (let i = waiters.length - 1; i >= 0; i--) {
      if (waiters[i].ready()) waiters.splice(i, 1)[0].resolve();
    }
  }
  // A change the state word's watcher does not see (two changes between
  // its looks, the key read and the state back where it was) would leave a
  // waiter waiting for good: while any waits, it is looked at again now and then.
  const RECHECK_MS = 100;
  let recheck = null;
  function whenState(ready) {
    if (ready()) return Promise.resolve();
    const settled = new Promise((resolve) => waiters.push({ ready, resolve }));
    if (!recheck) {
      recheck = setInterval(() => {
        stateChanged();
        if (waiters.length === 0) {
          clearInterval(recheck);
          recheck = null;
        }
      }, RECHECK_MS);
    }
    return settled;
  }
  kalivo.idle = () => Boolean(kalivo.state) && kalivo.pending() === 0 &&
                      (kalivo.state() === STATE_WAITING || kalivo.state() === STATE_ENDED);
  kalivo.whenIdle = () => whenState(kalivo.idle);
  kalivo.whenTaken = () => whenState(() => kalivo.pending() === 0);

  // ---- the two modes
  function runInWorker(files) {
    const keyBuffer = new SharedArrayBuffer(4 * (KEY_RING + KEY_RING_SIZE));
    const frameBuffer = new SharedArrayBuffer(FRAME_PIXELS + WIDTH * HEIGHT);
    const keys = new Int32Array(keyBuffer), frameWords = new Int32Array(frameBuffer);
    const palette = new Uint32Array(frameBuffer, FRAME_PALETTE, 16);
    const pixels = new Uint8Array(frameBuffer, FRAME_PIXELS, WIDTH * HEIGHT);
    let shown = 0;
    const wakeWorker = () => {
      Atomics.add(keys, KEY_WAKE, 1);
      Atomics.notify(keys, KEY_WAKE);
    };
    pushKeys = (codes) => {
      const written = keys[KEY_WRITTEN];
      // A full ring drops the key, as a full keyboard buffer does.
      if (written + codes.length - Atomics.load(keys, KEY_READ) > KEY_RING_SIZE) return;
      codes.forEach((code, i) => { keys[KEY_RING + (written + i) % KEY_RING_SIZE] = code; });
      Atomics.store(keys, KEY_WRITTEN, written + codes.length);
      wakeWorker();
    };
    kalivo.state = () => Atomics.load(keys, KEY_STATE);
    kalivo.pending = () => Atomics.load(keys, KEY_WRITTEN) - Atomics.load(keys, KEY_READ);
    // The worker notifies the state word at each change.
    (async () => {
      for (;;) {
        const wait = Atomics.waitAsync(keys, KEY_STATE, kalivo.state());
        if (wait.async) await wait.value;
        stateChanged();
        if (kalivo.state() === STATE_ENDED) return;
      }
    })();
    const frame = () => {
      const serial = Atomics.load(frameWords, FRAME_SERIAL);
      if (serial !== shown && serial % 2 === 0) {
        draw(pixels, palette);
        // Written again meanwhile: the next frame shows it whole.
        shown = Atomics.load(frameWords, FRAME_SERIAL) === serial ? serial : -1;
      }
      requestAnimationFrame(frame);
    };
    frame();
    const shareBuffer = new SharedArrayBuffer(SHARE_BYTES);
    const shareWords = new Int32Array(shareBuffer, 0, SHARE_FILES / 4);
    share.onChange = (generation) => Atomics.store(shareWords, SHARE_GENERATION, generation);
    const answerShare = (what, { code, files }) => {
      const packed = files ? packFiles(files) : new Uint8Array(0);
      if (packed.length > SHARE_BYTES - SHARE_FILES) {
        say(`The kept files (${packed.length} bytes) are too many to hand to the program.`);
        // The edit does not start: the other tabs may edit.
        if (what === SHARE_TAKE) giveBack();
        shareWords[SHARE_ANSWER] = SHARE_FAILED;
        shareWords[SHARE_LENGTH] = 0;
      } else {
        new Uint8Array(shareBuffer, SHARE_FILES, packed.length).set(packed);
        shareWords[SHARE_ANSWER] = code;
        shareWords[SHARE_LENGTH] = packed.length;
      }
      Atomics.store(shareWords, SHARE_CALL, CALL_ANSWERED);
      Atomics.notify(shareWords, SHARE_CALL);
    };
    const worker = new Worker('kalivo-boot.js');
    worker.onerror = (event) => failed(event.message || 'its Web Worker failed');
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.kind === 'exit') ended(message.status);
      else if (message.kind === 'status') loading(message.text);
      else if (message.kind === 'abort') failed(message.what);
      else if (message.kind === 'share') shareCall(message.what).then((answer) => answerShare(message.what, answer));
      else if (message.kind === 'threads') kalivo.threads = message.threads;
      else fileEvent(message);
    };
    const mailBuffer = new SharedArrayBuffer(MAIL_BYTES);
    const mailWords = new Int32Array(mailBuffer, 0, MAIL_FILES / 4);
    // The worker takes the files when it next waits for a key, and answers
    // the ones it refused; one handing at a time.
    let handed = Promise.resolve();
    const hand = async (files) => {
      const packed = packFiles(files);
      if (packed.length > MAIL_BYTES - MAIL_FILES) throw new Error(`too large (${sizeText(packed.length)})`);
      new Uint8Array(mailBuffer, MAIL_FILES, packed.length).set(packed);
      Atomics.store(mailWords, MAIL_LENGTH, packed.length);
      wakeWorker();
      const wait = Atomics.waitAsync(mailWords, MAIL_LENGTH, packed.length);
      if (wait.async) await wait.value;
      const answer = new Uint8Array(mailBuffer, MAIL_FILES, Atomics.load(mailWords, MAIL_ANSWER)).slice();
      return JSON.parse(new TextDecoder().decode(answer));
    };
    placeFiles = (files) => {
      const done = handed.then(() => hand(files));
      handed = done.catch(() => {});
      return done;
    };
    worker.postMessage({ mode: 'worker', keys: keyBuffer, frame: frameBuffer, share: shareBuffer,
                         mail: mailBuffer, files });
  }

  function runOnMainThread(files) {
    const page = {
      keys: [], state: 0, wake: null, generation: 0,
      draw, fileEvent, ended, stateChanged, share: shareCall, loading, failed,
    };
    share.onChange = (generation) => { page.generation = generation; };
    pushKeys = (codes) => {
      if (page.keys.length + codes.length > KEY_RING_SIZE) return;
      page.keys.push(...codes);
      if (page.wake) page.wake();
    };
    kalivo.state = () => page.state;
    kalivo.pending = () => page.keys.length;
    placeFiles = async (files) => page.placeFiles(files);
    window.kalivoInit = { mode: 'main', page, files };
    const script = document.createElement('script');
    script.src = 'kalivo-main.js';
    script.onerror = () => failed('kalivo-main.js could not be loaded');
    window.addEventListener('error', (event) => {
      // The program's exit unwinds the page's stack as a thrown ExitStatus.
      if (event.error && event.error.name === 'ExitStatus') return;
      failed(event.message);
    });
    document.body.appendChild(script);
  }

  // ---- files put in the program's folder (chosen or dropped on the page),
  // where Restore and the other commands find them by name.
  let placeFiles = null;   // set by the mode that runs
  const PLAIN_NAME = /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$/;
  async function putInFolder(chosen) {
    if (!placeFiles || !pushKeys) return say('The program is not running: files can be put in its folder once it runs.');
    const files = [];
    for (const file of chosen) {
      if (!PLAIN_NAME.test(file.name)) {
        say(`${file.name} was not put in the program's folder: use a name of letters, digits, '.', '_' and '-'.`);
        continue;
      }
      files.push([`/${file.name}`, new Uint8Array(await file.arrayBuffer())]);
    }
    if (files.length === 0) return;
    // The same on both pages: what the Worker's mail holds.
    const size = packFiles(files).length;
    if (size > FOLDER_LIMIT) {
      return say(`The files were not put in the program's folder: together they take ${sizeText(size)}, ` +
                 `more than the ${sizeText(FOLDER_LIMIT)} it takes at a time.`);
    }
    let refused;
    try {
      refused = new Map(await placeFiles(files));
    } catch (error) {
      return say(`The files could not be put in the program's folder: ${describe(error)}.`);
    }
    for (const [name, bytes] of files) {
      if (refused.has(name))
        say(`${name.slice(1)} was not put in the program's folder: ${refused.get(name)}. Rename it and choose it again.`);
      else
        say(`${name.slice(1)} (${sizeText(bytes.length)}) is in the program's folder: Restore and the other commands read it by that name.`);
    }
  }
  const FOLDER_LIMIT = MAIL_BYTES - MAIL_FILES;
  const upload = document.getElementById('upload');
  upload.addEventListener('change', () => {
    kalivo.placed = putInFolder([...upload.files]);
    upload.value = '';
  });
  window.addEventListener('dragover', (event) => event.preventDefault());
  // A dropped file of exported equations is imported; other files go in the folder.
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    const dropped = [...event.dataTransfer.files];
    kalivo.placed = (async () => {
      const others = [];
      for (const file of dropped) {
        if ((await file.slice(0, TRANSFER_HEADER.length).text()) === TRANSFER_HEADER) kalivo.transferred = importEquations(file);
        else others.push(file);
      }
      if (others.length) await putInFolder(others);
    })();
  });

  // ---- the user's equations out and in as one file. The program does both
  // at "Make a choice: ", asked as it is sent keys (ORDER PAGE REQUEST: the
  // scan codes in graphics/kernel/key_codes.h); the file to import is put
  // in its folder first (ORDER IMPORT FILE, shell/transfer_commands.cpp).
  const SCAN_EXPORT_EQUATIONS = 243, SCAN_IMPORT_EQUATIONS = 244;
  const IMPORT_FILE = '/kalivo-import.txt';
  const TRANSFER_HEADER = 'KALIVO equations 1', TRANSFER_LIMIT = 1 << 20;
  const WHEN_ASKED = 'The program does it at \u201cMake a choice:\u201d; if it is asking something, ' +
                     'answer or press Esc first.';
  const transfer = { settle: null };   // resolves the request under way with what the program said
  const asked = () => new Promise((resolve) => { transfer.settle = resolve; });
  // The latest request's lines under the buttons, the first one in bold.
  const transferReport = document.getElementById('transfer-report');
  function showTransfer(lines) {
    transferReport.replaceChildren(...lines.map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    }));
    transferReport.hidden = false;
  }
  // What the program said of a request: each line on the page; an exported
  // file is downloaded.
  function transferDone(message) {
    showTransfer(message.text.split('\n'));
    if (message.file) {
      const link = [...links.entries()].find(([path]) => path.endsWith(`/${message.file}`));
      if (link) link[1].click();
    }
    if (transfer.settle) transfer.settle(message);
    transfer.settle = null;
  }
  // Sends the request; the promise of its outcome. A request taken by a
  // question or a computation instead of "Make a choice: " is dropped
  // there: once the program waits for a key again with no answer sent
  // (a moment's grace for the answer in flight), the page says so.
  function sendRequest(scan, what) {
    const done = asked();
    const settle = transfer.settle;
    pushKeys([0, scan]);
    kalivo.whenTaken().then(() => kalivo.whenIdle()).then(() => new Promise((resolve) => setTimeout(resolve, 200)))
      .then(() => {
        if (transfer.settle !== settle) return;
        showTransfer([`The program did not ${what}: it was asking something or computing. ` +
                      'Answer its question or press Esc until it shows \u201cMake a choice:\u201d, then ask again.']);
        kalivo.untaken = (kalivo.untaken || 0) + 1;
      });
    return done;
  }
  function exportEquations() {
    if (!pushKeys) return Promise.resolve(showTransfer(['The program is not running: nothing can be exported.']));
    showTransfer([`Exporting your equations\u2026 ${WHEN_ASKED}`]);
    return sendRequest(SCAN_EXPORT_EQUATIONS, 'export the equations');
  }
  async function importEquations(file) {
    if (!placeFiles || !pushKeys) return showTransfer(['The program is not running: nothing can be imported.']);
    if (file.size > TRANSFER_LIMIT)
      return showTransfer([`${file.name} (${sizeText(file.size)}) is larger than 1 MiB: it is no file of ` +
                           'exported equations, and nothing was imported.']);
    try {
      const refused = await placeFiles([[IMPORT_FILE, new Uint8Array(await file.arrayBuffer())]]);
      if (refused.length) throw new Error(refused[0][1]);
    } catch (error) {
      return showTransfer([`${file.name} could not be handed to the program: ${describe(error)}.`]);
    }
    showTransfer([`Importing the equations of ${file.name}\u2026 ${WHEN_ASKED}`]);
    return sendRequest(SCAN_IMPORT_EQUATIONS, `import ${file.name}`);
  }
  document.getElementById('export-equations').addEventListener('click', () => {
    kalivo.transferred = exportEquations();
  });
  const importInput = document.getElementById('import-equations');
  importInput.addEventListener('change', () => {
    if (importInput.files.length) kalivo.transferred = importEquations(importInput.files[0]);
    importInput.value = '';
  });

  // Keys handed over directly, for tests and measurements that need no key events.
  kalivo.type = (codes) => { if (pushKeys) pushKeys(codes); };

  (async () => {
    if (location.protocol === 'file:') {
      kalivo.mode = 'none';
      status.textContent = 'KALIVO needs a web server: a page opened from a file cannot load the program. ' +
                           'Serve the folder over HTTP (make web-serve) and open http://127.0.0.1:8080/kalivo.html.';
      settle.started(kalivo.mode);
      return;
    }
    let note = '';
    try {
      await store.open();
    } catch (error) {
      note = `The kept files cannot be opened (${error && error.message}): nothing is kept after this visit. `;
    }
    let files = [];
    try {
      files = await store.all();
    } catch (error) {
      // Nothing is written over kept files this visit could not read.
      store.db = null;
      note += `The kept files cannot be read (${describe(error)}): the program starts without them, ` +
              'and nothing is kept after this visit. ';
    }
    if (window.crossOriginIsolated && typeof SharedArrayBuffer === 'function') {
      kalivo.mode = 'worker';
      running.text = `${note}Running in a Web Worker (the page is cross-origin isolated).`;
      runInWorker(files);
    } else {
      kalivo.mode = 'main';
      running.text = `${note}Running on the page\u2019s main thread (the page is not cross-origin ` +
                     'isolated, so computations are slower).';
      runOnMainThread(files);
    }
    settle.started(kalivo.mode);
  })();
})();
