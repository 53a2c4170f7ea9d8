// A small static server for the browser build, on this machine only
// (127.0.0.1). With isolation (the default) it sends the headers that make
// the page cross-origin isolated, so the core runs in a Web Worker; with
// --no-isolation the page falls back to its main thread.
//   node serve.js [DIR] [--port N] [--no-isolation]
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.pdf': 'application/pdf',
};

// The page's own files: nothing else of the build folder is served.
const PAGE_FILES = new Set(['/kalivo.html', '/kalivo-page.js', '/kalivo-keys.js', '/kalivo-boot.js',
  '/kalivo-worker.js', '/kalivo-worker.wasm', '/kalivo-worker.data', '/kalivo-worker.worker.js',
  '/kalivo-main.js', '/kalivo-main.wasm', '/kalivo-main.data']);

function refuse(response, status, extra) {
  response.writeHead(status, Object.assign({ 'Content-Type': 'text/plain',
    'X-Content-Type-Options': 'nosniff' }, extra || {}));
  return response.end(http.STATUS_CODES[status].toLowerCase() + '\n');
}

function createServer(dir, isolated) {
  const root = path.resolve(dir);
  return http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD')
      return refuse(response, 405, { Allow: 'GET, HEAD' });
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      // A malformed percent escape: a bad request, and the server goes on.
      return refuse(response, 400);
    }
    if (name === '/') name = '/kalivo.html';
    // Only the page's files, each a plain file in the folder (a symbolic
    // link could lead out of it).
    if (!PAGE_FILES.has(name)) return refuse(response, 404);
    const file = path.join(root, name);
    fs.lstat(file, (statError, stats) => {
      if (statError || !stats.isFile()) return refuse(response, 404);
      fs.readFile(file, (error, data) => {
        if (error) return refuse(response, 404);
        send(response, request.method, file, data, isolated);
      });
    });
  });
}

function send(response, method, file, data, isolated) {
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    // The page's load counts the bytes of the core against it.
    'Content-Length': data.length,
  };
  if (isolated) {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    headers['Cross-Origin-Resource-Policy'] = 'same-origin';
  }
  response.writeHead(200, headers);
  response.end(method === 'HEAD' ? undefined : data);
}

module.exports = { createServer };

if (require.main === module) {
  const args = process.argv.slice(2);
  let dir = 'build-web', port = 8080, isolated = true;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--no-isolation') isolated = false;
    else dir = args[i];
  }
  createServer(dir, isolated).listen(port, '127.0.0.1', () => {
    console.log(`KALIVO at http://127.0.0.1:${port}/kalivo.html` +
                (isolated ? ' (cross-origin isolated: Web Worker)' : ' (not isolated: main thread)'));
  });
}
