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

function createServer(dir, isolated) {
  const root = path.resolve(dir);
  return http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      // A malformed percent escape: a bad request, and the server goes on.
      response.writeHead(400, { 'Content-Type': 'text/plain' });
      return response.end('bad request\n');
    }
    if (name === '/') name = '/kalivo.html';
    const file = path.join(root, path.normalize(name));
    // Only files inside the served folder.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403);
      return response.end();
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        return response.end('not found\n');
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
        headers['Cross-Origin-Resource-Policy'] = 'same-origin';
      }
      response.writeHead(200, headers);
      response.end(data);
    });
  });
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
