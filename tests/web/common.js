// What the browser tests share: where the page, the desktop binary, their outputs and Chromium are, the round
// they play, and the headless run of the desktop binary whose trace the page's is checked against.
// FURBELLIA_WEB_SITE (default build/web), FURBELLIA_BINARY (build/furbellia), FURBELLIA_WEB_OUT (build/web-test),
// CHROMIUM (/usr/bin/chromium).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '../..');
const binary = process.env.FURBELLIA_BINARY || path.join(root, 'build/furbellia');

// Events both hosts write alike. Left out: log lines, the dumps and captures that only the headless run
// makes, and the page's own note of the tab it opened.
const compared = new Set(['scene', 'store', 'sound', 'stop', 'message', 'url', 'java', 'exit', 'missing']);

/** The trace of `scriptFile` played headless by the desktop binary for `seconds`, on a store of its own. */
function headlessTrace(scriptFile, seconds) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'furbellia-headless-'));
  try {
    const trace = path.join(dir, 'trace.jsonl');
    execFileSync(binary, ['--headless', '--assets', path.join(root, 'assets'), '--store', path.join(dir, 's.sqlite'),
      '--script', scriptFile, '--trace', trace, '--until', String(seconds)], { stdio: ['ignore', 'ignore', 'pipe'] });
    return fs.readFileSync(trace, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = {
  root,
  site: process.env.FURBELLIA_WEB_SITE || path.join(root, 'build/web'),
  binary,
  out: process.env.FURBELLIA_WEB_OUT || path.join(root, 'build/web-test'),
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  roundScript: path.join(root, 'tests/e2e/scripts/round_cat.txt'),
  roundSeconds: 125.5,
  design: { width: 1096, height: 640 },
  comparable: (events) => events.filter((e) => compared.has(e.ev)),
  headlessTrace,
};
