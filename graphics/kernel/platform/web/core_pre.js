// The core side of the browser build (both page builds, prepended to the
// emscripten output): the key, frame and pause functions behind
// library.js, the files kept from earlier visits, and file events for the
// page (files under /files/ are kept, others offered as downloads).
//
// Before this script runs, the page (or the worker's bootstrap) sets
// kalivoInit: { mode: 'worker', keys: SharedArrayBuffer, frame:
// SharedArrayBuffer, share and mail: SharedArrayBuffer, files } or { mode: 'main',
// page, files }, files being [path, bytes or null (deleted)] pairs.
//
// The tabs of the page share files/ through the page (kalivo_web_share):
// an equation edit holds it across tabs and starts from its latest kept
// state, and its files are kept before the edit is said to be done.
//
// Emscripten's own JavaScript passes run over this file and lose
// destructuring patterns, so none is written here.
const kalivoInit = (typeof self !== 'undefined' && self.kalivoInit) || null;

// Shared layouts, the same in page.js (ORDER SHARED LAYOUT).
// KEY_WAKE changes at each key or mail the page sends: the worker waits on it.
const KEY_WRITTEN = 0, KEY_READ = 1, KEY_STATE = 2, KEY_WAKE = 3, KEY_RING = 4, KEY_RING_SIZE = 256;
const STATE_RUNNING = 0, STATE_WAITING = 1, STATE_PAUSED = 2, STATE_ENDED = 3;
const FRAME_SERIAL = 0, FRAME_PALETTE = 4, FRAME_PIXELS = 4 * 20;
// The worker's share buffer: the call word, the answer, the answer's file
// bytes, the count of changes other tabs announced, then the files.
const SHARE_CALL = 0, SHARE_ANSWER = 1, SHARE_LENGTH = 2, SHARE_GENERATION = 3, SHARE_FILES = 16;
const CALL_IDLE = 0, CALL_ASKED = 1, CALL_ANSWERED = 2;
// The worker's mail buffer: files the user put in the program's folder
// (packed as in the share buffer), taken while the program waits for a key.
// MAIL_ANSWER: the length of the answer written over the files once they
// are placed, the JSON list of the files refused, as [path, why].
const MAIL_LENGTH = 0, MAIL_ANSWER = 1, MAIL_FILES = 16;
// ORDER SHARE CALLS (shell/web_main.cpp) and its answers (shell/shared_library.h).
const SHARE_REFRESH = 3;
const SHARE_DONE = 0;

// Files placed from the store are not file events of the program.
const kalivoQuiet = { now: false };

// The kept files over the ones in place; a file kept as deleted (null) is
// removed. Answers the files that could not be placed, as [path, why].
function kalivoPlaceKeptFiles(files) {
  kalivoQuiet.now = true;
  const refused = [];
  for (const entry of files) {
    const path = entry[0], bytes = entry[1];
    try {
      if (bytes) FS.writeFile(path, bytes);
      else if (FS.analyzePath(path).exists) FS.unlink(path);
    } catch (error) {
      refused.push([path, kalivoWhyNotPlaced(path)]);
    }
  }
  kalivoQuiet.now = false;
  return refused;
}

function kalivoWhyNotPlaced(path) {
  const found = FS.analyzePath(path);
  if (found.exists && FS.isDir(found.object.mode)) return 'a folder of the program has that name';
  if (!FS.analyzePath(PATH.dirname(path)).exists) return 'its folder is not there';
  return 'the program\u2019s file system refused it';
}

// The files the page packed (page.js, packFiles): a 4-byte length, a JSON
// list of [path, size or -1 for deleted], then the bytes one after another.
function kalivoUnpackFiles(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const headerLength = view.getUint32(0, true);
  const header = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headerLength)));
  let at = 4 + headerLength;
  return header.map((entry) => {
    if (entry[1] < 0) return [entry[0], null];
    const file = bytes.slice(at, at + entry[1]);
    at += entry[1];
    return [entry[0], file];
  });
}

function kalivoWorkerHost(init) {
  const keys = new Int32Array(init.keys);
  const frameWords = new Int32Array(init.frame);
  const framePalette = new Uint32Array(init.frame, FRAME_PALETTE, 16);
  const framePixels = new Uint8Array(init.frame, FRAME_PIXELS, 640 * 350);
  const shareWords = new Int32Array(init.share, 0, SHARE_FILES / 4);
  const mailWords = new Int32Array(init.mail, 0, MAIL_FILES / 4);
  // The page waits on the length word for the files to be placed.
  const takeMail = () => {
    const length = Atomics.load(mailWords, MAIL_LENGTH);
    if (length === 0) return;
    const refused = kalivoPlaceKeptFiles(kalivoUnpackFiles(new Uint8Array(init.mail, MAIL_FILES, length).slice()));
    const answer = new TextEncoder().encode(JSON.stringify(refused));
    new Uint8Array(init.mail, MAIL_FILES, answer.length).set(answer);
    Atomics.store(mailWords, MAIL_ANSWER, answer.length);
    Atomics.store(mailWords, MAIL_LENGTH, 0);
    Atomics.notify(mailWords, MAIL_LENGTH);
  };
  let seenGeneration = 0;   // the other tabs' changes already in place
  const pending = () => Atomics.load(keys, KEY_WRITTEN) - Atomics.load(keys, KEY_READ);
  // The page waits on the state word for each change.
  const setState = (state) => {
    Atomics.store(keys, KEY_STATE, state);
    Atomics.notify(keys, KEY_STATE);
  };
  // The threads the program computes on, said to the page when they change:
  // the worker pool's threads, kept once made, or the Worker's own one.
  let threadsSaid = 0;
  const reportThreads = () => {
    const made = typeof PThread === 'undefined' ? 0 : PThread.runningWorkers.length;
    const threads = Math.max(made, 1);
    if (threads !== threadsSaid) postMessage({ kind: 'threads', threads });
    threadsSaid = threads;
  };
  return {
    show(pixels, palette) {
      // Odd while the frame is being written: the page skips it then.
      const serial = frameWords[FRAME_SERIAL];
      Atomics.store(frameWords, FRAME_SERIAL, serial + 1);
      framePalette.set(palette);
      framePixels.set(pixels);
      Atomics.store(frameWords, FRAME_SERIAL, serial + 2);
    },
    readKey() {
      reportThreads();
      setState(STATE_WAITING);
      for (;;) {
        const wake = Atomics.load(keys, KEY_WAKE);
        takeMail();
        const written = Atomics.load(keys, KEY_WRITTEN), read = keys[KEY_READ];
        if (written !== read) {
          const code = keys[KEY_RING + read % KEY_RING_SIZE];
          Atomics.store(keys, KEY_READ, read + 1);
          setState(STATE_RUNNING);
          return code;
        }
        Atomics.wait(keys, KEY_WAKE, wake);
      }
    },
    poll: pending,
    pause(ms) {
      setState(STATE_PAUSED);
      const end = performance.now() + ms;
      // Nothing else stores the state word: each wait runs to its time-out.
      for (let left = ms; left > 0; left = end - performance.now())
        Atomics.wait(keys, KEY_STATE, STATE_PAUSED, left);
      setState(STATE_RUNNING);
    },
    post(message) { postMessage(message); },
    status(text) { postMessage({ kind: 'status', text }); },
    abort(what) { postMessage({ kind: 'abort', what }); },
    // Blocks until the page answers (the worker takes no messages meanwhile).
    share(what) {
      const generation = Atomics.load(shareWords, SHARE_GENERATION);
      if (what === SHARE_REFRESH && generation === seenGeneration) return SHARE_DONE;
      Atomics.store(shareWords, SHARE_CALL, CALL_ASKED);
      postMessage({ kind: 'share', what });
      while (Atomics.load(shareWords, SHARE_CALL) !== CALL_ANSWERED)
        Atomics.wait(shareWords, SHARE_CALL, CALL_ASKED);
      const answer = shareWords[SHARE_ANSWER], length = shareWords[SHARE_LENGTH];
      if (length > 0) {
        // A copy: text is not decoded from shared memory.
        kalivoPlaceKeptFiles(kalivoUnpackFiles(new Uint8Array(init.share, SHARE_FILES, length).slice()));
        seenGeneration = generation;
      }
      Atomics.store(shareWords, SHARE_CALL, CALL_IDLE);
      return answer;
    },
    ended(status) {
      setState(STATE_ENDED);
      postMessage({ kind: 'exit', status });
    },
  };
}

// Resumes the suspended core. The program's exit unwinds its stack as a
// thrown ExitStatus, which ends the run, not an error of the page.
function kalivoResume(wakeUp, value) {
  try {
    wakeUp(value);
  } catch (error) {
    if (!(error instanceof ExitStatus) && error !== 'unwind') throw error;
  }
}

// On the page's main thread the core is suspended with ASYNCIFY whenever it
// waits, and lets the browser run (frames, keys) about every 16 ms through
// a MessageChannel round trip, which costs far less than a timer.
function kalivoMainHost(init) {
  const page = init.page;
  // The page runs only while the core is suspended: files go in at once.
  page.placeFiles = kalivoPlaceKeptFiles;
  const channel = new MessageChannel();
  let lastYield = performance.now();
  let resumeOnMessage = null;
  let seenGeneration = 0;   // the other tabs' changes already in place
  channel.port1.onmessage = () => {
    const go = resumeOnMessage;
    resumeOnMessage = null;
    go();
  };
  const setState = (state) => {
    page.state = state;
    page.stateChanged();
  };
  // On the rewind after a sleep, handleSleep must run again to hand back the
  // result: only a call in the normal state may answer at once.
  const normal = () => Asyncify.state === Asyncify.State.Normal;
  const yieldNow = () => Asyncify.handleSleep((wakeUp) => {
    resumeOnMessage = () => {
      lastYield = performance.now();
      kalivoResume(wakeUp, page.keys.length);
    };
    channel.port2.postMessage(0);
  });
  return {
    show(pixels, palette) { page.draw(pixels, palette); },
    readKey() {
      if (normal() && page.keys.length) {
        const code = page.keys.shift();
        page.stateChanged();
        return code;
      }
      return Asyncify.handleSleep((wakeUp) => {
        page.wake = () => {
          page.wake = null;
          lastYield = performance.now();
          const code = page.keys.shift();
          setState(STATE_RUNNING);
          kalivoResume(wakeUp, code);
        };
        setState(STATE_WAITING);
      });
    },
    poll() {
      if (normal() && performance.now() - lastYield < 16) return page.keys.length;
      return yieldNow();
    },
    pause(ms) {
      return Asyncify.handleSleep((wakeUp) => {
        setState(STATE_PAUSED);
        setTimeout(() => {
          setState(STATE_RUNNING);
          lastYield = performance.now();
          kalivoResume(wakeUp, 0);
        }, ms);
      });
    },
    post(message) { page.fileEvent(message); },
    status(text) { page.loading(text); },
    abort(what) { page.failed(what); },
    share(what) {
      if (normal() && what === SHARE_REFRESH && page.generation === seenGeneration) return SHARE_DONE;
      return Asyncify.handleSleep((wakeUp) => {
        const generation = page.generation;
        page.share(what).then((answer) => {
          if (answer.files) {
            kalivoPlaceKeptFiles(answer.files);
            seenGeneration = generation;
          }
          kalivoResume(wakeUp, answer.code);
        });
      });
    },
    ended(status) {
      setState(STATE_ENDED);
      page.ended(status);
    },
  };
}

// File events: a file written and closed, deleted or renamed.
function kalivoWatchFiles(postEvent) {
  const post = (message) => { if (!kalivoQuiet.now) postEvent(message); };
  const open = FS.open, close = FS.close, unlink = FS.unlink, rename = FS.rename;
  const writes = (flags) => ((typeof flags === 'string' ? FS.modeStringToFlags(flags) : flags) & 3) !== 0;
  const sendFile = (path) => {
    try {
      post({ kind: 'file', path, bytes: FS.readFile(path) });
    } catch (error) {
      // Written and closed, yet unreadable: the page is told, not left guessing.
      post({ kind: 'unreadable', path, message: String(error && error.message || error) });
    }
  };
  FS.open = function (path, flags) {
    const stream = open.apply(FS, arguments);
    if (writes(flags)) stream.kalivoWrites = true;
    return stream;
  };
  FS.close = function (stream) {
    const path = stream.path, written = stream.kalivoWrites;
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

// The load's progress: the core's WebAssembly, fetched here to count its
// bytes, and its data file, counted by emscripten (setStatus). Said as
// "(loaded/total)" over the parts whose size is known.
const kalivoLoad = { wasm: [0, 0], data: [0, 0] };
function kalivoSayLoad() {
  const loaded = kalivoLoad.wasm[0] + kalivoLoad.data[0], total = kalivoLoad.wasm[1] + kalivoLoad.data[1];
  if (total > 0) Module.kalivoHost.status(`Loading (${loaded}/${total})`);
}
function kalivoDataStatus(text) {
  const amount = /\((\d+)\/(\d+)\)/.exec(text);
  if (!amount) return;
  kalivoLoad.data = [Number(amount[1]), Number(amount[2])];
  kalivoSayLoad();
}

// Emscripten's instantiateWasm hook: answers at once, and hands the
// instance over once the bytes are in; a file that cannot be had stops the
// core with its name.
function kalivoLoadWasm(imports, receiveInstance) {
  const file = kalivoInit.mode === 'worker' ? 'kalivo-worker.wasm' : 'kalivo-main.wasm';
  const chunks = [];
  let loaded = 0;
  const collect = (reader) => reader.read().then((step) => {
    if (step.done) return;
    chunks.push(step.value);
    loaded += step.value.length;
    kalivoLoad.wasm[0] = loaded;
    kalivoSayLoad();
    return collect(reader);
  });
  fetch(file, { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) throw new Error(`${file} could not be loaded (the server answered ${response.status})`);
    kalivoLoad.wasm = [0, Number(response.headers.get('Content-Length')) || 0];
    return collect(response.body.getReader());
  }).then(() => {
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    kalivoLoad.wasm = [loaded, loaded];
    kalivoSayLoad();
    return WebAssembly.instantiate(bytes, imports);
  }).then((result) => receiveInstance(result.instance, result.module), (error) => {
    Module.kalivoHost.abort(String(error && error.message || error));
  });
  return {};
}

if (kalivoInit) {
  Module.kalivoHost = kalivoInit.mode === 'worker' ? kalivoWorkerHost(kalivoInit) : kalivoMainHost(kalivoInit);
  // After the shipped files are in place (they arrive before this), before main.
  Module.onRuntimeInitialized = () => {
    for (const refused of kalivoPlaceKeptFiles(kalivoInit.files || []))
      console.warn(`kalivo: the kept file ${refused[0]} cannot be placed: ${refused[1]}`);
    kalivoWatchFiles(Module.kalivoHost.post);
  };
  Module.onExit = (status) => Module.kalivoHost.ended(status);
  // The load's progress and a core that cannot run.
  Module.instantiateWasm = kalivoLoadWasm;
  Module.setStatus = (text) => kalivoDataStatus(String(text));
  Module.onAbort = (what) => Module.kalivoHost.abort(String(what));
}
