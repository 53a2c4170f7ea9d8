// The core side of the browser build (both page builds, prepended to the
// emscripten output): the key, frame and pause functions behind
// library.js, the files kept from earlier visits, and file events for the
// page (files under /files/ are kept, others offered as downloads).
//
// Before this script runs, the page (or the worker's bootstrap) sets
// kalivoInit: { mode: 'worker', keys: SharedArrayBuffer, frame:
// SharedArrayBuffer, files } or { mode: 'main', page, files }, files being
// [path, bytes or null (deleted)] pairs.
var kalivoInit = (typeof self !== 'undefined' && self.kalivoInit) || null;

// Shared layouts, the same in page.js (ORDER SHARED LAYOUT).
var KEY_WRITTEN = 0, KEY_READ = 1, KEY_STATE = 2, KEY_RING = 4, KEY_RING_SIZE = 256;
var STATE_RUNNING = 0, STATE_WAITING = 1, STATE_PAUSED = 2, STATE_ENDED = 3;
var FRAME_SERIAL = 0, FRAME_PALETTE = 4, FRAME_PIXELS = 4 * 20;

function kalivoWorkerHost(init) {
  var keys = new Int32Array(init.keys);
  var frameWords = new Int32Array(init.frame);
  var framePalette = new Uint32Array(init.frame, FRAME_PALETTE, 16);
  var framePixels = new Uint8Array(init.frame, FRAME_PIXELS, 640 * 350);
  function pending() { return Atomics.load(keys, KEY_WRITTEN) - Atomics.load(keys, KEY_READ); }
  return {
    show: function (pixels, palette) {
      // Odd while the frame is being written: the page skips it then.
      var serial = frameWords[FRAME_SERIAL];
      Atomics.store(frameWords, FRAME_SERIAL, serial + 1);
      framePalette.set(palette);
      framePixels.set(pixels);
      Atomics.store(frameWords, FRAME_SERIAL, serial + 2);
    },
    readKey: function () {
      Atomics.store(keys, KEY_STATE, STATE_WAITING);
      for (;;) {
        var written = Atomics.load(keys, KEY_WRITTEN), read = keys[KEY_READ];
        if (written !== read) {
          var code = keys[KEY_RING + read % KEY_RING_SIZE];
          Atomics.store(keys, KEY_READ, read + 1);
          Atomics.store(keys, KEY_STATE, STATE_RUNNING);
          return code;
        }
        Atomics.wait(keys, KEY_WRITTEN, written);
      }
    },
    poll: pending,
    pause: function (ms) {
      Atomics.store(keys, KEY_STATE, STATE_PAUSED);
      var end = performance.now() + ms;
      // Nothing notifies the state word: each wait runs to its time-out.
      for (var left = ms; left > 0; left = end - performance.now())
        Atomics.wait(keys, KEY_STATE, STATE_PAUSED, left);
      Atomics.store(keys, KEY_STATE, STATE_RUNNING);
    },
    post: function (message) { postMessage(message); },
    ended: function (status) {
      Atomics.store(keys, KEY_STATE, STATE_ENDED);
      postMessage({ kind: 'exit', status: status });
    },
  };
}

// On the page's main thread the core is suspended with ASYNCIFY whenever it
// waits, and lets the browser run (frames, keys) about every 16 ms through
// a MessageChannel round trip, which costs far less than a timer.
function kalivoMainHost(init) {
  var page = init.page;
  var channel = new MessageChannel();
  var lastYield = performance.now();
  var resumeOnMessage = null;
  channel.port1.onmessage = function () { var go = resumeOnMessage; resumeOnMessage = null; go(); };
  // On the rewind after a sleep, handleSleep must run again to hand back the
  // result: only a call in the normal state may answer at once.
  function normal() { return Asyncify.state === Asyncify.State.Normal; }
  function yieldNow() {
    return Asyncify.handleSleep(function (wakeUp) {
      resumeOnMessage = function () { lastYield = performance.now(); wakeUp(page.keys.length); };
      channel.port2.postMessage(0);
    });
  }
  return {
    show: function (pixels, palette) { page.draw(pixels, palette); },
    readKey: function () {
      if (normal() && page.keys.length) return page.keys.shift();
      return Asyncify.handleSleep(function (wakeUp) {
        page.state = STATE_WAITING;
        page.wake = function () {
          page.wake = null;
          page.state = STATE_RUNNING;
          lastYield = performance.now();
          wakeUp(page.keys.shift());
        };
      });
    },
    poll: function () {
      if (normal() && performance.now() - lastYield < 16) return page.keys.length;
      return yieldNow();
    },
    pause: function (ms) {
      return Asyncify.handleSleep(function (wakeUp) {
        page.state = STATE_PAUSED;
        setTimeout(function () { page.state = STATE_RUNNING; lastYield = performance.now(); wakeUp(); }, ms);
      });
    },
    post: function (message) { page.fileEvent(message); },
    ended: function (status) { page.state = STATE_ENDED; page.ended(status); },
  };
}

// File events: a file written and closed, deleted or renamed.
function kalivoWatchFiles(post) {
  var open = FS.open, close = FS.close, unlink = FS.unlink, rename = FS.rename;
  function writes(flags) {
    if (typeof flags === 'string') flags = FS.modeStringToFlags(flags);
    return (flags & 3) !== 0;   // O_WRONLY or O_RDWR
  }
  function sendFile(path) {
    try { post({ kind: 'file', path: path, bytes: FS.readFile(path) }); } catch (e) { }
  }
  FS.open = function (path, flags) {
    var stream = open.apply(FS, arguments);
    if (writes(flags)) stream.kalivoWrites = true;
    return stream;
  };
  FS.close = function (stream) {
    var path = stream.path, written = stream.kalivoWrites;
    close.apply(FS, arguments);
    if (written && path) sendFile(PATH_FS.resolve(path));
  };
  FS.unlink = function (path) {
    unlink.apply(FS, arguments);
    post({ kind: 'delete', path: PATH_FS.resolve(path) });
  };
  FS.rename = function (from, to) {
    rename.apply(FS, arguments);
    post({ kind: 'delete', path: PATH_FS.resolve(from) });
    sendFile(PATH_FS.resolve(to));
  };
}

if (kalivoInit) {
  Module.kalivoHost = kalivoInit.mode === 'worker' ? kalivoWorkerHost(kalivoInit) : kalivoMainHost(kalivoInit);
  // After the shipped files are in place (they arrive before this), before main.
  Module.onRuntimeInitialized = function () {
    (kalivoInit.files || []).forEach(function (entry) {
      try {
        if (entry[1]) FS.writeFile(entry[0], entry[1]);
        else FS.unlink(entry[0]);
      } catch (e) { }
    });
    kalivoWatchFiles(Module.kalivoHost.post);
  };
  Module.onExit = function (status) { Module.kalivoHost.ended(status); };
}
