// The imports of graphics/kernel/platform/web/web_backend.cpp and
// shell/programs/web_main.cpp. They hand over to the core side of the page
// set up by core_pre.js (Module.kalivoHost); under node there is no host
// and no page, and kalivo_web_share is never called. Emscripten's library
// reader takes each import as a function expression.
mergeInto(LibraryManager.library, {
  kalivo_web_page: function () {
    return Module.kalivoHost ? 1 : 0;
  },
  kalivo_web_show: function (pixels, palette) {
    Module.kalivoHost.show(HEAPU8.subarray(pixels, pixels + 640 * 350),
                           HEAPU32.subarray(palette >> 2, (palette >> 2) + 16));
  },
  kalivo_web_read_key: function () {
    return Module.kalivoHost.readKey();
  },
  kalivo_web_poll: function () {
    return Module.kalivoHost.poll();
  },
  kalivo_web_pause: function (ms) {
    Module.kalivoHost.pause(ms);
  },
  kalivo_web_share: function (what) {
    return Module.kalivoHost.share(what);
  },
  kalivo_web_transfer: function (text, file) {
    Module.kalivoHost.post({ kind: 'transfer', text: UTF8ToString(text), file: UTF8ToString(file) });
  },
});
