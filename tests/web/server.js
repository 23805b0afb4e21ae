// A small static file server for the built page (build/web), on a free port of localhost. As most hosts do, it
// may compress what it sends (gzip) and answer a copy the browser holds with "not modified" (ETag); it may also
// stand for a slow link: every response waits `latencyMs` before its first byte, and all of them share `rate`
// bytes a second, as the requests of one phone share its connection.
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.pack': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

/** The one link all responses share: each turn hands every response waiting to send an equal part of it. */
function sharedLink(rate) {
  const waiting = new Set();
  const tickMs = 10;
  let timer = null;
  function tick() {
    if (waiting.size === 0) {
      clearInterval(timer);
      timer = null;
      return;
    }
    const share = Math.max(1, Math.floor(rate * tickMs / 1000 / waiting.size));
    for (const w of [...waiting]) {
      const part = w.body.subarray(w.at, w.at + share);
      w.at += part.length;
      w.sent(part.length);
      if (w.at >= w.body.length) {
        waiting.delete(w);
        w.res.end(part);
      } else {
        w.res.write(part);
      }
    }
  }
  return (res, body, sent) => {
    waiting.add({ res, body, at: 0, sent });
    res.on('close', () => { for (const w of waiting) if (w.res === res) waiting.delete(w); });
    if (!timer) timer = setInterval(tick, tickMs);
  };
}

/**
 * Serves `root`; resolves to { url, close(), requests, log }: `requests` the paths asked for, in order; `log` one
 * entry per response: { path, status, encoding, bytes (the body as sent), sent (bytes of it sent so far) }.
 * Options: gzip (compress text and binaries alike, as a host set to compress everything does), rate (bytes a
 * second, shared; 0 for no limit), latencyMs (before each response), hold (a function of the path: a promise the
 * response waits for, or null).
 */
function serve(root, { gzip = false, rate = 0, latencyMs = 0, hold = () => null } = {}) {
  const requests = [];
  const log = [];
  const zipped = new Map();
  const link = rate > 0 ? sharedLink(rate) : null;
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    requests.push(url.pathname);
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(path.resolve(root))) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, async (err, raw) => {
      await hold(url.pathname);
      setTimeout(() => {
        if (err) { res.writeHead(404).end(); return; }
        const stat = fs.statSync(file);
        const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
        const entry = { path: url.pathname, status: 200, encoding: 'identity', bytes: 0, sent: 0 };
        log.push(entry);
        const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-cache', ETag: etag };
        if (req.headers['if-none-match'] === etag) {
          entry.status = 304;
          res.writeHead(304, headers).end();
          return;
        }
        let body = raw;
        if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
          if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(raw, { level: 6 }));
          body = zipped.get(file);
          headers['Content-Encoding'] = 'gzip';
          entry.encoding = 'gzip';
        }
        headers['Content-Length'] = body.length;
        entry.bytes = body.length;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') { res.end(); return; }
        if (!link) {
          entry.sent = body.length;
          res.end(body);
          return;
        }
        link(res, body, (n) => { entry.sent += n; });
      }, latencyMs);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`, requests, log,
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
      });
    });
  });
}

module.exports = { serve };
