// The page side of the browser build: the canvas, the keyboard, the files
// kept in IndexedDB across visits, downloads of the files the program
// writes, and the choice of where the core runs: a Web Worker blocking on a
// shared key ring where the page is cross-origin isolated, otherwise the
// page's main thread (the ASYNCIFY build).
(function () {
  'use strict';

  // Shared layouts, the same in core_pre.js (ORDER SHARED LAYOUT).
  var KEY_WRITTEN = 0, KEY_READ = 1, KEY_STATE = 2, KEY_RING = 4, KEY_RING_SIZE = 256;
  var STATE_WAITING = 1, STATE_ENDED = 3;
  var FRAME_SERIAL = 0, FRAME_PALETTE = 4, FRAME_PIXELS = 4 * 20;
  var WIDTH = 640, HEIGHT = 350;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(WIDTH, HEIGHT);
  var rgba = new Uint32Array(image.data.buffer);
  var colours = new Uint32Array(16);
  var status = document.getElementById('mode');

  var kalivo = window.kalivo = { mode: '', firstFrameMs: -1, frames: 0 };

  function draw(pixels, palette) {
    for (var i = 0; i < 16; i++) {
      var c = palette[i];   // 0xRRGGBB into little-endian RGBA
      colours[i] = 0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    for (var p = 0; p < WIDTH * HEIGHT; p++) rgba[p] = colours[pixels[p] & 15];
    context.putImageData(image, 0, 0);
    if (kalivo.firstFrameMs < 0) kalivo.firstFrameMs = performance.now();
    kalivo.frames++;
  }

  // ---- keys: the same codes as the window (extended keys as 0, scan code)
  var NAMED = {
    Enter: [13], Escape: [27], Backspace: [8], Tab: [9],
    ArrowUp: [0, 72], ArrowDown: [0, 80], ArrowLeft: [0, 75], ArrowRight: [0, 77],
    Home: [0, 71], End: [0, 79], PageUp: [0, 73], PageDown: [0, 81],
    Insert: [0, 82], Delete: [0, 83],
  };
  for (var f = 1; f <= 10; f++) NAMED['F' + f] = [0, 58 + f];

  function codesOf(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return null;
    if (NAMED[event.key]) return NAMED[event.key];
    if (event.key.length !== 1) return null;
    var c = event.key.charCodeAt(0);
    return (c >= 32 && c < 127) || (c >= 160 && c <= 255) ? [c] : null;
  }

  var pushKeys;   // set by the mode that runs

  window.addEventListener('keydown', function (event) {
    var codes = codesOf(event);
    if (!codes || !pushKeys) return;
    event.preventDefault();   // handled keys do not reach the browser (F5, Tab, Backspace)
    pushKeys(codes);
  });

  // A right click on the canvas, at its screen pixel, when pressed; the left
  // button when let go: a click where it was pressed, or a drag from there
  // when it moved 3 pixels or more. The 0 that starts the pair carries the
  // pixel as CLICK_AT + y * 640 + x, a drag's end coming first as
  // DRAG_TO + y * 640 + x (ORDER CLICK CODE in web_backend.cpp).
  var CLICK_AT = 0x10000, DRAG_TO = 0x20000;
  var SCAN_CLICK = 240, SCAN_RIGHT_CLICK = 241, SCAN_DRAG = 242;
  var pressed = null;
  function screenPixel(event, clamp) {
    var box = canvas.getBoundingClientRect();
    var x = Math.floor((event.clientX - box.left) * WIDTH / box.width);
    var y = Math.floor((event.clientY - box.top) * HEIGHT / box.height);
    if (clamp) return [Math.min(Math.max(x, 0), WIDTH - 1), Math.min(Math.max(y, 0), HEIGHT - 1)];
    return x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT ? null : [x, y];
  }
  canvas.addEventListener('mousedown', function (event) {
    if (!pushKeys || (event.button !== 0 && event.button !== 2)) return;
    var at = screenPixel(event, false);
    if (!at) return;
    event.preventDefault();
    if (event.button === 0) pressed = at;
    else pushKeys([CLICK_AT + at[1] * WIDTH + at[0], SCAN_RIGHT_CLICK]);
  });
  window.addEventListener('mouseup', function (event) {
    if (event.button !== 0 || !pressed || !pushKeys) return;
    var from = pressed, to = screenPixel(event, true);
    pressed = null;
    var start = CLICK_AT + from[1] * WIDTH + from[0];
    if (Math.abs(to[0] - from[0]) >= 3 || Math.abs(to[1] - from[1]) >= 3)
      pushKeys([DRAG_TO + to[1] * WIDTH + to[0], start, SCAN_DRAG]);
    else
      pushKeys([start, SCAN_CLICK]);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // ---- files kept across visits: everything the program writes in files/
  var store = {
    db: null,
    open: function () {
      return new Promise(function (resolve) {
        if (!window.indexedDB) return resolve(null);
        var request = indexedDB.open('kalivo', 1);
        request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
        request.onsuccess = function () { store.db = request.result; resolve(store.db); };
        request.onerror = function () { resolve(null); };
      });
    },
    all: function () {
      return new Promise(function (resolve) {
        if (!store.db) return resolve([]);
        var files = [], cursor = store.db.transaction('files').objectStore('files').openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return resolve(files);
          files.push([c.key, c.value]);
          c.continue();
        };
        cursor.onerror = function () { resolve(files); };
      });
    },
    // A deleted file is kept as null, so that a shipped file stays deleted.
    put: function (path, bytes) {
      if (store.db) store.db.transaction('files', 'readwrite').objectStore('files').put(bytes, path);
    },
  };

  var downloads = document.getElementById('downloads');
  var links = {};
  function offerDownload(path, bytes) {
    var name = path.replace(/^.*\//, '');
    var link = links[path];
    if (!link) {
      var item = document.createElement('li');
      link = links[path] = document.createElement('a');
      link.download = name;
      link.textContent = name;
      item.appendChild(link);
      downloads.appendChild(item);
      document.getElementById('download-box').hidden = false;
    } else {
      URL.revokeObjectURL(link.href);
    }
    link.href = URL.createObjectURL(new Blob([bytes]));
  }

  function fileEvent(message) {
    var kept = message.path.indexOf('/files/') === 0;
    if (message.kind === 'file') {
      if (kept) store.put(message.path, message.bytes);
      else offerDownload(message.path, message.bytes);
    } else if (message.kind === 'delete' && kept) {
      store.put(message.path, null);
    }
  }

  function failed(what) {
    pushKeys = null;
    status.textContent += ' KALIVO stopped: ' + what;
  }

  function ended(code) {
    pushKeys = null;
    status.textContent += ' KALIVO has ended (status ' + code + '); reload the page to start again.';
  }

  // ---- the two modes
  function runInWorker(files) {
    var keyBuffer = new SharedArrayBuffer(4 * (KEY_RING + KEY_RING_SIZE));
    var frameBuffer = new SharedArrayBuffer(FRAME_PIXELS + WIDTH * HEIGHT);
    var keys = new Int32Array(keyBuffer), frameWords = new Int32Array(frameBuffer);
    var palette = new Uint32Array(frameBuffer, FRAME_PALETTE, 16);
    var pixels = new Uint8Array(frameBuffer, FRAME_PIXELS, WIDTH * HEIGHT);
    var shown = 0;
    pushKeys = function (codes) {
      var written = keys[KEY_WRITTEN];
      // A full ring drops the key, as a full keyboard buffer does.
      if (written + codes.length - Atomics.load(keys, KEY_READ) > KEY_RING_SIZE) return;
      codes.forEach(function (code, i) { keys[KEY_RING + (written + i) % KEY_RING_SIZE] = code; });
      Atomics.store(keys, KEY_WRITTEN, written + codes.length);
      Atomics.notify(keys, KEY_WRITTEN);
    };
    kalivo.state = function () { return Atomics.load(keys, KEY_STATE); };
    kalivo.pending = function () { return Atomics.load(keys, KEY_WRITTEN) - Atomics.load(keys, KEY_READ); };
    (function frame() {
      var serial = Atomics.load(frameWords, FRAME_SERIAL);
      if (serial !== shown && serial % 2 === 0) {
        draw(pixels, palette);
        // Written again meanwhile: the next frame shows it whole.
        shown = Atomics.load(frameWords, FRAME_SERIAL) === serial ? serial : -1;
      }
      requestAnimationFrame(frame);
    })();
    var worker = new Worker('kalivo-boot.js');
    worker.onerror = function (event) { failed(event.message || 'the worker failed'); };
    worker.onmessage = function (event) {
      if (event.data.kind === 'exit') ended(event.data.status);
      else fileEvent(event.data);
    };
    worker.postMessage({ mode: 'worker', keys: keyBuffer, frame: frameBuffer, files: files });
  }

  function runOnMainThread(files) {
    var page = {
      keys: [], state: 0, wake: null,
      draw: draw, fileEvent: fileEvent, ended: ended,
    };
    pushKeys = function (codes) {
      if (page.keys.length + codes.length > KEY_RING_SIZE) return;
      page.keys.push.apply(page.keys, codes);
      if (page.wake) page.wake();
    };
    kalivo.state = function () { return page.state; };
    kalivo.pending = function () { return page.keys.length; };
    window.kalivoInit = { mode: 'main', page: page, files: files };
    var script = document.createElement('script');
    script.src = 'kalivo-main.js';
    script.onerror = function () { failed('kalivo-main.js could not be loaded'); };
    window.addEventListener('error', function (event) { failed(event.message); });
    document.body.appendChild(script);
  }

  // Keys handed over directly, for tests and measurements that need no key events.
  kalivo.type = function (codes) { if (pushKeys) pushKeys(codes); };
  kalivo.idle = function () {
    return kalivo.state && (kalivo.state() === STATE_WAITING || kalivo.state() === STATE_ENDED) &&
           kalivo.pending() === 0;
  };

  store.open().then(store.all).then(function (files) {
    if (window.crossOriginIsolated && typeof SharedArrayBuffer === 'function') {
      kalivo.mode = 'worker';
      status.textContent = 'Running in a Web Worker (the page is cross-origin isolated).';
      runInWorker(files);
    } else {
      kalivo.mode = 'main';
      status.textContent = 'Running on the page\u2019s main thread (the page is not cross-origin ' +
                           'isolated, so computations are slower).';
      runOnMainThread(files);
    }
  });
})();
