// The page's first load and its drawing cost, in the system's Chromium, headless: the first visit fetches every
// file once (on a compressing server, on a plain one, over a slow link shared by all requests and through the
// browser's own throttle), its progress bar shows the true share of the load, the game waits for the assets
// still coming where it would read them and plays on as it does headless, and the canvas holds no more pixels
// than the art shows. Figures (first frame, bytes on the first visit, wasm and JavaScript gzipped, frame times at
// pixel ratio 1 and 3 on two cores, the capped canvas against the device's) go into OUT/figures.json beside the
// other browser tests' figures.
//
//   node --test tests/web/load.test.js     (scripts/test runs it after building the page and the desktop binary)
// FURBELLIA_WEB_SITE (default build/web), FURBELLIA_BINARY (build/furbellia), FURBELLIA_WEB_OUT (build/web-test),
// CHROMIUM (/usr/bin/chromium).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./server.js');

const { site, binary, out, chromium, roundScript, roundSeconds, design, comparable, headlessTrace } =
  require('./common.js');
// A landscape phone, as a child holds it.
const phone = { width: 844, height: 390 };
// The slow link the first load is measured on: 1.6 Mbit/s down, 150 ms to every answer.
const slowLink = { rate: 200000, latencyMs: 150 };

const figures = {};
const profiles = [];

before(() => {
  assert.ok(fs.existsSync(path.join(site, 'furbellia.wasm')), `no page in ${site}: run scripts/web first`);
  fs.mkdirSync(path.join(out, 'screens'), { recursive: true });
});

after(() => {
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
  // Beside what the other browser tests wrote.
  const file = path.join(out, 'figures.json');
  let all = {};
  try { all = JSON.parse(fs.readFileSync(file, 'utf8')); } catch (e) { /* the first to write */ }
  Object.assign(all, figures);
  fs.writeFileSync(file, JSON.stringify(all, null, 2) + '\n');
  console.log('load figures: ' + JSON.stringify(figures));
});

/** The CPUs this process may run on (its own set, not the machine's count). */
function ownCpus() {
  const status = fs.readFileSync('/proc/self/status', 'utf8');
  const list = (status.match(/Cpus_allowed_list:\s*(\S+)/) || [])[1];
  if (!list) return [];
  return list.split(',').flatMap((part) => {
    const [a, b] = part.split('-').map(Number);
    return b === undefined ? [a] : Array.from({ length: b - a + 1 }, (_, i) => a + i);
  });
}

/** Chromium on a fresh profile; `cpus` pins every one of its processes to those CPUs. */
async function launch({ viewport = phone, deviceScaleFactor = 1, cpus = null } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'furbellia-load-'));
  profiles.push(profile);
  let executablePath = chromium;
  if (cpus) {
    executablePath = path.join(profile, 'chromium-pinned');
    fs.writeFileSync(executablePath, `#!/bin/sh\nexec taskset -c ${cpus.join(',')} ${chromium} "$@"\n`, { mode: 0o755 });
  }
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
    '--no-default-browser-check'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath, headless: true, userDataDir: profile, args,
    defaultViewport: { ...viewport, hasTouch: true, deviceScaleFactor } });
}

/** A page that records every problem (console errors, exceptions, failed requests) into `problems`. */
async function newPage(browser) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url() + ' ' + (r.failure() || {}).errorText));
  return { page, problems };
}

const firstFrame = (page) => page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt,
  { timeout: 120000 });

/** Every file of the page, by the path the server is asked for. */
function siteFiles() {
  return fs.readdirSync(site).filter((f) => fs.statSync(path.join(site, f)).isFile());
}

/**
 * The first visit on `server` from an empty profile, until the offline worker has every file: the progress bar
 * sampled against the share of the first files the server has sent; each file fetched once. Returns the
 * first frame (ms after the page opened) and the bytes.
 */
async function firstVisit(server, { cdpThrottle = false } = {}) {
  const browser = await launch();
  try {
    const { page, problems } = await newPage(browser);
    if (cdpThrottle) {
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: slowLink.latencyMs,
        downloadThroughput: slowLink.rate, uploadThroughput: slowLink.rate });
    }
    // The bar against what the server has sent of the first files, each file's share counted in its unpacked
    // bytes (gzip unpacks at an even pace along a file).
    const sizes = JSON.parse(fs.readFileSync(path.join(site, 'shell.js'), 'utf8').match(/var SIZES = (\{[^}]*\})/)[1]);
    const packs = JSON.parse(fs.readFileSync(path.join(site, 'shell.js'), 'utf8').match(/var PACKS = (\[.*\]);/)[1]);
    const first = ['furbellia.wasm', 'furbellia.js', packs[0].file];
    const total = first.reduce((s, f) => s + sizes[f], 0);
    const sentShare = () => first.reduce((s, f) => {
      const e = server.log.find((l) => l.path === '/' + f && l.status === 200);
      return s + (e && e.bytes ? sizes[f] * e.sent / e.bytes : 0);
    }, 0) / total * 100;
    const samples = [];
    let sampling = true;
    const sampler = (async () => {
      while (sampling) {
        const shown = await page.evaluate(() => {
          const loading = document.getElementById('loading');
          const bar = document.getElementById('progress');
          return loading && !loading.hidden && !loading.classList.contains('over-game') ?
            Number(bar.getAttribute('aria-valuenow') || 0) : null;
        }).catch(() => null);
        if (shown !== null) samples.push([shown, sentShare()]);
        await new Promise((r) => setTimeout(r, 50));
      }
    })();
    await page.goto(server.url, { waitUntil: 'load' });
    await firstFrame(page);
    sampling = false;
    await sampler;
    const firstFrameMs = Math.round(await page.evaluate(() => window.furbellia.firstFrameAt));
    // Every pack in and kept, the worker installed with the rest.
    await page.waitForFunction(() => navigator.serviceWorker.controller || navigator.serviceWorker.getRegistration()
      .then((r) => r && r.active), { timeout: 180000, polling: 500 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const served = server.log.filter((l) => l.status === 200);
    const byPath = new Map();
    for (const l of served) byPath.set(l.path, (byPath.get(l.path) || 0) + 1);
    const twice = [...byPath].filter(([, n]) => n > 1).map(([p]) => p);
    // With no network, the page starts from what the first visit kept.
    const asked = server.requests.length;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    const offline = server.requests.length === asked;
    await page.setOfflineMode(false);
    assert.deepEqual(problems.filter((p) => !/ERR_INTERNET_DISCONNECTED/.test(p)), []);
    return {
      firstFrameMs, samples, twice, offline,
      files: new Set(served.map((l) => l.path)),
      raw: served.reduce((s, l) => s + fs.statSync(path.join(site, l.path === '/' ? 'index.html' : l.path)).size, 0),
      wire: served.reduce((s, l) => s + l.bytes, 0),
    };
  } finally {
    await browser.close();
  }
}

for (const link of [
  { name: 'a compressing server on a slow shared link', gzip: true, ...slowLink, key: 'sharedLink' },
  { name: 'a plain server', gzip: false, rate: 1000000, latencyMs: 20, key: 'plainServer' },
  { name: 'a compressing server behind the browser\'s own throttle', gzip: true, cdpThrottle: true, key: 'browserThrottle' },
]) {
  test(`the first visit on ${link.name} fetches every file once, its bar shows the true share, and the page then plays offline`, async () => {
    const server = await serve(site, { gzip: link.gzip, rate: link.rate || 0, latencyMs: link.latencyMs || 0 });
    try {
      const visit = await firstVisit(server, { cdpThrottle: link.cdpThrottle });
      assert.deepEqual(visit.twice, [], 'no file downloaded twice');
      for (const f of siteFiles()) {
        const asked = f === 'index.html' ? '/' : '/' + f;
        assert.ok(visit.files.has(asked), `${f} was fetched on the first visit`);
      }
      assert.ok(visit.offline, 'the page started from the offline copy without asking the server');
      if (!link.cdpThrottle) {
        // The bar follows the load from start to end, never ahead of it by more than a sample's lag.
        assert.ok(visit.samples.length >= 5, 'the bar was seen loading: ' + visit.samples.length + ' samples');
        const off = visit.samples.filter(([shown, sent]) => Math.abs(shown - sent) > 12);
        assert.deepEqual(off, [], 'the bar shows the share of the load the server has sent ([shown, sent] %)');
        assert.ok(visit.samples.some(([shown]) => shown > 10 && shown < 90), 'the bar moved between start and end');
      }
      figures.firstVisit = figures.firstVisit || {};
      figures.firstVisit[link.key] = { firstFrameMs: visit.firstFrameMs, rawBytes: visit.raw, wireBytes: visit.wire };
    } finally {
      await server.close();
    }
  });
}

test('wasm plus JavaScript, gzipped', () => {
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  figures.gzippedBytes = Object.fromEntries(['furbellia.wasm', 'furbellia.js', 'shell.js'].map((f) => [f, gz(f)]));
  figures.gzippedBytes.wasmPlusJs = figures.gzippedBytes['furbellia.wasm'] + figures.gzippedBytes['furbellia.js'] +
    figures.gzippedBytes['shell.js'];
  assert.ok(figures.gzippedBytes.wasmPlusJs > 0);
});

const frameOf = (t) => Math.max(0, Math.ceil(t * 60 - 0.006));

/** One script step as a real touch through Chromium's input (Escape for the back key) on a page of `viewport`. */
async function handIn(page, cdp, viewport, [, kind, x, y]) {
  const point = { x: x * viewport.width / design.width, y: (design.height - y) * viewport.height / design.height, id: 1 };
  if (kind === 'down') await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  else if (kind === 'move') await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point] });
  else if (kind === 'up') await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  else if (kind === 'cancel') await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  else if (kind === 'key back') await page.keyboard.press('Escape');
}

/**
 * Plays script steps through the page as real touches (and Escape for the back key), each at its frame: the
 * game is held at the frame, the step goes in, the game runs on to the next. At each frame (those of the steps
 * and `extraFrames`), `before(frame)` runs before its steps and `after(frame, next)` after them, the game held
 * for the next frame. The replay ends at `stopAt`.
 */
async function replay(page, steps, viewport, { stopAt, extraFrames = [], before = async () => {}, after = async () => {} }) {
  const cdp = await page.createCDPSession();
  const frames = [...new Set([...steps.map((s) => s[0]), ...extraFrames, stopAt])].filter((f) => f <= stopAt)
    .sort((a, b) => a - b);
  await page.evaluate((f) => window.furbellia.holdAt(f), frames[0]);
  for (let i = 0; i < frames.length; i++) {
    const frame = frames[i];
    await page.waitForFunction((f) => window.furbellia.frame() >= f, { polling: 'raf', timeout: 120000 }, frame);
    assert.equal(await page.evaluate(() => window.furbellia.frame()), frame, 'the game stopped where it was held');
    await before(frame);
    for (const step of steps) if (step[0] === frame) await handIn(page, cdp, viewport, step);
    if (i + 1 < frames.length) {
      await page.evaluate((f) => window.furbellia.holdAt(f), frames[i + 1]);
      await after(frame, frames[i + 1]);
    }
  }
}

/** Each pack waits at the server until the test lets it go. */
function gates() {
  const waiting = new Map();
  const gate = (name) => {
    if (!waiting.has(name)) {
      let open;
      const opened = new Promise((r) => { open = r; });
      waiting.set(name, { opened, open });
    }
    return waiting.get(name);
  };
  return { hold: (p) => (/^\/assets-(menus|rest)\.pack$/.test(p) ? gate(p).opened : null), open: (p) => gate(p).open() };
}

test('the game waits for the assets still coming where it would read them, and plays the round as it does headless', async () => {
  const expected = headlessTrace(roundScript, roundSeconds);
  const sceneAt = (name) => frameOf(expected.find((e) => e.ev === 'scene' && e.scene === name).t);
  const stopAt = sceneAt('Scene_Spa') + 300;
  const gate = gates();
  const server = await serve(site, { hold: gate.hold });
  const browser = await launch({ viewport: design });
  try {
    const { page, problems } = await newPage(browser);
    await page.goto(server.url + '?seed=1', { waitUntil: 'load' });
    await firstFrame(page);
    const steps = (await page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(roundScript, 'utf8'))).steps;
    await page.evaluate(() => window.furbellia.speed(4));
    const firstTouch = steps[0][0];
    // The selection's tap that leads to the loading screen.
    const lastBeforeLoading = Math.max(...steps.map((s) => s[0]).filter((f) => f < sceneAt('Scene_Loading')));
    const standsStill = async (what) => {
      await page.waitForFunction(() => window.furbellia.waitingForAssets(), { polling: 50, timeout: 30000 });
      const a = await page.evaluate(() => window.furbellia.frame());
      await new Promise((r) => setTimeout(r, 600));
      assert.equal(await page.evaluate(() => window.furbellia.frame()), a, what);
      assert.ok(await page.evaluate(() => !document.getElementById('loading').hidden), 'the bar shows over the game');
      return a;
    };
    await replay(page, steps, design, {
      stopAt,
      after: async (frame) => {
        if (frame === firstTouch) {
          assert.equal(await standsStill('a touch waits for the first screens\' pack, and the game with it'), firstTouch);
          gate.open('/assets-menus.pack');
        } else if (frame === lastBeforeLoading) {
          assert.equal(await standsStill('the loading screen waits for the rest of the assets'), sceneAt('Scene_Loading'));
          gate.open('/assets-rest.pack');
        }
      },
    });
    const trace = await page.evaluate(() => window.furbellia.trace);
    assert.deepEqual(trace.filter((e) => e.ev === 'missing'), [], 'no asset was missing');
    assert.deepEqual(comparable(trace), comparable(expected).filter((e) => frameOf(e.t) < stopAt),
      'the browser traces what the headless run traces, at the same frames');
    assert.ok(await page.evaluate(() => !window.furbellia.waitingForAssets() && document.getElementById('loading').hidden),
      'the bar went once all was in');
    figures.waitedForAssetsMs = Math.round(await page.evaluate(() => window.furbellia.waitedMs));
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : null;
}

/**
 * The cat's round in real time on two CPUs of this process's own, as a child plays it: each step goes in as
 * soon as the game reaches its frame, the game never held (a held game draws nothing, which would make its
 * display frames look cheap). Returns the display frames' times and the game's own frame cost.
 */
async function timedRound(deviceScaleFactor, query = '') {
  const cpus = ownCpus().slice(0, 2);
  const server = await serve(site);
  const browser = await launch({ deviceScaleFactor, cpus: cpus.length === 2 ? cpus : null });
  try {
    const { page, problems } = await newPage(browser);
    // Every display frame's time, as the page's requestAnimationFrame sees it.
    await page.evaluateOnNewDocument(() => {
      window.displayFrames = [];
      const tick = (t) => { window.displayFrames.push(t); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    await page.goto(server.url + '?seed=1' + query, { waitUntil: 'load' });
    await firstFrame(page);
    const steps = (await page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(roundScript, 'utf8'))).steps;
    const cdp = await page.createCDPSession();
    const endFrame = frameOf(roundSeconds);
    await page.evaluate(() => { window.displayFrames = []; });
    for (const frame of [...new Set(steps.map((st) => st[0]))].filter((f) => f < endFrame)) {
      await page.waitForFunction((f) => window.furbellia.frame() >= f, { polling: 'raf', timeout: 120000 }, frame);
      for (const step of steps) if (step[0] === frame) await handIn(page, cdp, phone, step);
    }
    await page.waitForFunction((f) => window.furbellia.frame() >= f, { polling: 'raf', timeout: 120000 }, endFrame);
    const { raf, costs, canvas } = await page.evaluate(() => ({
      raf: window.displayFrames.slice(1).map((t, i) => t - window.displayFrames[i]),
      costs: window.furbellia.frames.map((f) => f[1]),
      canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    }));
    assert.deepEqual(problems, []);
    const p90 = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length * 0.9)];
    return { displayFrameMedianMs: +median(raf).toFixed(1), displayFrameP90Ms: +p90(raf).toFixed(1),
      framesPerSecond: +(1000 / median(raf)).toFixed(1), gameFrameCostMedianMs: +median(costs).toFixed(2),
      canvas, cpus: cpus.length };
  } finally {
    await browser.close();
    await server.close();
  }
}

/** Screenshots of the round at `shots` (frame: file), at pixel ratio 3, the game held at each. */
async function roundShots(query, shots) {
  const server = await serve(site);
  const browser = await launch({ deviceScaleFactor: 3 });
  try {
    const { page, problems } = await newPage(browser);
    await page.goto(server.url + '?seed=1' + query, { waitUntil: 'load' });
    await firstFrame(page);
    const steps = (await page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(roundScript, 'utf8'))).steps;
    await page.evaluate(() => window.furbellia.speed(4));
    await replay(page, steps, phone, {
      stopAt: Math.max(...shots.keys()), extraFrames: [...shots.keys()],
      before: async (frame) => { if (shots.has(frame)) await page.screenshot({ path: shots.get(frame) }); },
    });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
}

test('the canvas holds no more pixels than the art shows; the round\'s frame times at pixel ratio 1 and 3 on two cores', async () => {
  const expected = headlessTrace(roundScript, roundSeconds);
  const sceneFrame = (s) => frameOf(expected.find((e) => e.ev === 'scene' && e.scene === s).t) + 90;
  const shotFrames = { home: 200, spa: sceneFrame('Scene_Spa'), dressup: sceneFrame('Scene_DressUp') };
  const shotsFor = (tag) => new Map(Object.entries(shotFrames).map(([n, f]) => [f, path.join(out, 'screens', `ratio3-${tag}-${n}.png`)]));
  figures.roundFrames = {};
  figures.roundFrames.ratio1 = await timedRound(1);
  figures.roundFrames.ratio3 = await timedRound(3);
  figures.roundFrames.ratio3Uncapped = await timedRound(3, '&pixels=device');
  const most = [1.5 * design.width, 1.5 * design.height];
  const [w, h] = figures.roundFrames.ratio3.canvas;
  assert.ok(w <= most[0] && h <= most[1], `the capped backing store ${w} x ${h} is within ${most.join(' x ')}`);
  assert.ok(w >= phone.width * 1.9, 'and still sharper than the page\'s own pixels');
  assert.deepEqual(figures.roundFrames.ratio3Uncapped.canvas, [phone.width * 3, phone.height * 3]);
  assert.deepEqual(figures.roundFrames.ratio1.canvas, [phone.width, phone.height]);

  // How far the capped pictures are from the device's full ratio, screen by screen (mean difference of a
  // channel, 0-255, over the whole screenshot), measured in a page.
  await roundShots('', shotsFor('capped'));
  await roundShots('&pixels=device', shotsFor('device'));
  const browser = await launch();
  try {
    const page = await browser.newPage();
    figures.cappedAgainstDevice = {};
    for (const name of Object.keys(shotFrames)) {
      const [a, b] = ['capped', 'device'].map((t) => fs.readFileSync(path.join(out, 'screens', `ratio3-${t}-${name}.png`)).toString('base64'));
      figures.cappedAgainstDevice[name] = await page.evaluate(async (a64, b64) => {
        const load = (s) => new Promise((resolve) => { const i = new Image(); i.onload = () => resolve(i); i.src = 'data:image/png;base64,' + s; });
        const [ia, ib] = await Promise.all([load(a64), load(b64)]);
        const pixels = (img) => {
          const c = document.createElement('canvas');
          c.width = img.width; c.height = img.height;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          return g.getImageData(0, 0, img.width, img.height).data;
        };
        const pa = pixels(ia), pb = pixels(ib);
        let sum = 0;
        for (let i = 0; i < pa.length; i += 4) sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
        return +(sum / (pa.length / 4 * 3)).toFixed(2);
      }, a, b);
    }
  } finally {
    await browser.close();
  }
});
