// Headless Debian chromium driven over its DevTools protocol through
// --remote-debugging-pipe (file descriptors 3 and 4, NUL-ended JSON), so no
// WebSocket client or npm package is needed. A fresh profile each start.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kalivo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'];
  // Chromium refuses to run as root without it; never needed otherwise.
  if (process.geteuid && process.geteuid() === 0) args.unshift('--no-sandbox');
  const child = spawn(process.env.CHROMIUM || 'chromium', args,
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const toBrowser = child.stdio[3], fromBrowser = child.stdio[4];
  let nextId = 1, buffered = '';
  const waiting = new Map(), listeners = [];
  fromBrowser.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
        else resolve(message.result);
      } else {
        listeners.forEach((listener) => listener(message));
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  // Not in this process's group, so a test run that ends early takes it along here.
  const killAtExit = () => killGroup();
  process.on('exit', killAtExit);
  exited.then(() => {
    waiting.forEach(({ reject }) => reject(new Error('chromium ended: ' + stderr.slice(-2000))));
    waiting.clear();
  });

  function send(method, params = {}, sessionId) {
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  }

  // A new page with its own session: send(method, params) and events.
  async function newPage() {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const page = {
      send: (method, params) => send(method, params, sessionId),
      on: (method, handler) => listeners.push((m) => {
        if (m.sessionId === sessionId && m.method === method) handler(m.params);
      }),
      // The parameters of the next such event.
      once: (method) => new Promise((resolve) => {
        const listener = (m) => {
          if (m.sessionId !== sessionId || m.method !== method) return;
          listeners.splice(listeners.indexOf(listener), 1);
          resolve(m.params);
        };
        listeners.push(listener);
      }),
      // The value of a JavaScript expression in the page (promises awaited).
      evaluate: async (expression) => {
        const r = await page.send('Runtime.evaluate',
                                  { expression, awaitPromise: true, returnByValue: true });
        if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text} ` +
          JSON.stringify(r.exceptionDetails.exception && r.exceptionDetails.exception.description));
        return r.result.value;
      },
    };
    return page;
  }

  function killGroup() {
    try { process.kill(-child.pid, 'SIGKILL'); } catch (e) { child.kill('SIGKILL'); }
  }

  async function groupGone() {
    for (let i = 0; i < 60; i++) {
      try { process.kill(-child.pid, 0); } catch (e) { return; }
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async function close() {
    // Asked to close, chromium may end before it answers: then its ending is the answer.
    await Promise.race([send('Browser.close').catch(() => 'ended'), exited]);
    // Chromium runs in a process group of its own (detached): its helper
    // processes go with it, and the profile is removed once none is left
    // to write into it.
    killGroup();
    await exited;
    await groupGone();
    process.removeListener('exit', killAtExit);
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (e) {
      console.error(`chromium.js: could not remove ${profile}: ${e.message}`);
    }
  }

  await send('Browser.getVersion');
  return { newPage, close };
}

module.exports = { launchChromium };
