// The web build in the system's Chromium, headless (never a downloaded browser): the cat's whole round
// played with touch events through the page, checked against the same script run headless by the desktop
// binary; a screenshot of every screen; the save surviving a reload and a browser killed right after a
// purchase; the offline copy. Figures (first frame, frame times, memory, sizes) go to OUT/figures.json.
//
//   node --test tests/web/         (scripts/test runs it after building the page and the desktop binary)
// FURBELLIA_WEB_SITE (default build/web), FURBELLIA_BINARY (build/furbellia), FURBELLIA_WEB_OUT
// (build/web-test: screenshots and figures), CHROMIUM (/usr/bin/chromium).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./server.js');

const { root, site, binary, out, chromium, roundScript, roundSeconds, design, comparable, headlessTrace } =
  require('./common.js');
const purchaseKey = /^(dress|glasses|cap|shoes)[1-4]$/;

let server;
const profiles = [];
const figures = {};

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'furbellia.wasm')), `no page in ${site}: run scripts/web first`);
  assert.ok(fs.existsSync(binary), `no desktop binary ${binary}: build the target furbellia first`);
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(path.join(out, 'screens'), { recursive: true });
  server = await serve(site);
});

after(async () => {
  if (server) await server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('web figures: ' + JSON.stringify(figures));
});

function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'furbellia-chromium-'));
  profiles.push(dir);
  return dir;
}

function launch(profile, { deviceScaleFactor = 1 } = {}) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
    '--autoplay-policy=user-gesture-required', '--no-first-run', '--no-default-browser-check'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args,
    defaultViewport: { ...design, hasTouch: true, deviceScaleFactor },
  });
}

/** Opens the page and watches it for errors: console errors, uncaught exceptions, failed requests. */
async function open(browser, { fresh = true, window = false } = {}) {
  const page = fresh ? await browser.newPage(window ? { type: 'window' } : undefined)
    : (await browser.pages())[0] || await browser.newPage();
  const problems = [];
  // Chromium under automation lets any page play sound at once (its driver's calls count as gestures); a
  // phone's browser keeps Web Audio suspended until the user's first gesture: a touch that ends, a click, a key
  // other than Escape (and allows it from then on). The page is given that rule here, so the test sees what a
  // phone does.
  await page.evaluateOnNewDocument(() => {
    let activated = false;
    const gesture = (e) => {
      if (e.isTrusted && !(e.type === 'keydown' && e.key === 'Escape')) activated = true;
    };
    for (const type of ['touchend', 'mousedown', 'keydown']) window.addEventListener(type, gesture, { capture: true });
    const allowed = () => activated;
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        if (!allowed()) super.suspend();
      }
      resume() {
        return allowed() ? super.resume() : Promise.resolve();
      }
    };
  });
  const log = [];
  page.on('console', (m) => {
    log.push(m.text());
    if (m.type() === 'error') problems.push('console: ' + m.text());
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url() + ' ' + (r.failure() || {}).errorText));
  page.on('response', (r) => { if (r.status() >= 400) problems.push('HTTP ' + r.status() + ': ' + r.url()); });
  // Seed 1, as the headless runs the page is compared with; the page keeps the whole trace, every frame's time
  // and the recording only when asked.
  await page.goto(server.url + '?seed=1&keep=all', { waitUntil: 'load' });
  await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 60000 });
  return { page, problems, log };
}


/** Where a design point is on the page (the canvas fills it; y runs down on a page). */
function toPage(x, y) {
  return { x: x * design.width / design.width, y: design.height - y };
}

/**
 * Replays script steps through the page: the game is held at each step's frame, the step goes in as a
 * real touch (or key) through Chromium's input, and the game runs on. `shots` maps frames to screenshot
 * names; `stopAt` ends the replay once the game reaches that frame.
 */
async function replay(page, steps, { shots = new Map(), stopAt = Infinity, back = () => 'escape' } = {}) {
  const cdp = await page.createCDPSession();
  const byFrame = new Map();
  for (const s of steps) {
    if (!byFrame.has(s[0])) byFrame.set(s[0], []);
    byFrame.get(s[0]).push(s);
  }
  const holds = [...new Set([...byFrame.keys(), ...shots.keys()])].filter((f) => f <= stopAt).sort((a, b) => a - b);
  if (stopAt !== Infinity) holds.push(stopAt);
  let backs = 0;
  for (const frame of holds) {
    await page.evaluate((f) => window.furbellia.holdAt(f), frame);
    await page.waitForFunction((f) => window.furbellia.frame() >= f, { polling: 'raf', timeout: 60000 }, frame);
    const at = await page.evaluate(() => window.furbellia.frame());
    assert.equal(at, frame, 'the game stopped at the frame it was held at');
    for (const [, kind, x, y] of byFrame.get(frame) || []) {
      const p = toPage(x, y);
      if (kind === 'down') await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...p, id: 1 }] });
      else if (kind === 'move') await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...p, id: 1 }] });
      else if (kind === 'up') await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      else if (kind === 'cancel') await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
      else if (kind === 'key back' && back(backs++) === 'gesture') await browserBack(page);
      else if (kind === 'key back') await page.keyboard.press('Escape');
    }
    if (shots.has(frame)) await page.screenshot({ path: path.join(out, 'screens', shots.get(frame)) });
    if (frame === stopAt) return;
  }
  await page.evaluate(() => window.furbellia.holdAt(-1));
}

/** The browser's back button (a phone's back gesture), once the page has heard it. */
async function browserBack(page) {
  await page.evaluate(() => new Promise((resolve) => {
    window.addEventListener('popstate', () => resolve(), { once: true });
    history.back();
  }));
}

/** Holds the game at `frame` and waits until it is there. */
async function holdAt(page, frame) {
  await page.evaluate((f) => window.furbellia.holdAt(f), frame);
  await page.waitForFunction((f) => window.furbellia.frame() >= f, { polling: 'raf', timeout: 60000 }, frame);
}

/** The page's Web Audio: its state and how far it has played, in seconds. */
function audio(page) {
  return page.evaluate(() => {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    return context ? { state: context.state, seconds: context.currentTime } : null;
  });
}

const frameOf = (t) => Math.max(0, Math.ceil(t * 60 - 0.006));

/** A screenshot of every screen once its transition is over, and of the popups the round opens. */
function screenshotFrames(expected) {
  const shots = new Map();
  let n = 0;
  const name = (what) => String(++n).padStart(2, '0') + '_' + what + '.png';
  for (const e of expected) {
    if (e.ev === 'scene' && e.scene) shots.set(frameOf(e.t + (e.seconds || 0)) + 20, name(e.scene));
    if (e.ev === 'tree') shots.set(frameOf(e.t), name('moment'));
  }
  return shots;
}

function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.floor(p / 100 * v.length))];
}

/** Resident memory of a process and its children, in MiB. */
function treeRssMiB(pid) {
  let kib = 0;
  const walk = (p) => {
    try {
      const status = fs.readFileSync(`/proc/${p}/status`, 'utf8');
      kib += Number((status.match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
      const children = fs.readFileSync(`/proc/${p}/task/${p}/children`, 'utf8').trim().split(/\s+/).filter(Boolean);
      children.forEach(walk);
    } catch (e) { /* gone */ }
  };
  walk(pid);
  return kib / 1024;
}

test('the cat\'s whole round plays through the page as it does headless, and its save survives a reload', async () => {
  const expected = headlessTrace(roundScript, roundSeconds);
  const browser = await launch(newProfile());
  try {
    const { page, problems } = await open(browser);
    // Browsers allow no sound before the first touch: the game's sound waits for it.
    const silent = await audio(page);
    assert.ok(silent && silent.state === 'suspended', 'Web Audio waits for a touch: ' + JSON.stringify(silent));
    const parsed = await page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(roundScript, 'utf8'));
    assert.ok(parsed.steps, 'the page reads the script: ' + parsed.error);
    const endFrame = frameOf(roundSeconds);
    let peakRss = 0;
    const sampler = setInterval(() => { peakRss = Math.max(peakRss, treeRssMiB(browser.process().pid)); }, 500);
    const shots = screenshotFrames(expected);
    try {
      await replay(page, parsed.steps, { shots, stopAt: endFrame });
    } finally {
      clearInterval(sampler);
    }
    // From the first touch on, the sound plays (the round's touches began at 4.6 s of 125.5).
    const heard = await audio(page);
    assert.equal(heard.state, 'running', 'Web Audio plays once touched');
    assert.ok(heard.seconds > 60, 'the sound has played most of the round: ' + heard.seconds + ' s');
    const trace = await page.evaluate(() => window.furbellia.trace);
    assert.ok(trace.some((e) => e.ev === 'sound' && e.loop), 'the music was started');
    assert.deepEqual(comparable(trace), comparable(expected).filter((e) => frameOf(e.t) < endFrame),
      'the browser traces what the headless run traces, at the same times');
    assert.deepEqual(trace.filter((e) => e.ev === 'missing'), [], 'no asset is missing');
    const scenes = trace.filter((e) => e.ev === 'scene').map((e) => e.scene);
    for (const s of ['Scene_Home', 'Scene_DailyBonus', 'Scene_Selection', 'Scene_Loading', 'Scene_Spa',
      'Scene_HairSalon', 'Scene_DressUp']) assert.ok(scenes.includes(s), s + ' was shown');
    assert.equal(fs.readdirSync(path.join(out, 'screens')).filter((f) => /^\d\d_/.test(f)).length, [...shots.keys()].filter((f) => f <= endFrame).length,
      'a screenshot of every screen');

    // What the player did, recorded by the page, replays headless to the same trace.
    const recording = path.join(out, 'recording.txt');
    fs.writeFileSync(recording, await page.evaluate(() => window.furbellia.recording()));
    assert.deepEqual(comparable(headlessTrace(recording, roundSeconds)).filter((e) => frameOf(e.t) < endFrame),
      comparable(trace), 'the recording made in the browser replays headless to the same trace');

    const frames = await page.evaluate(() => window.furbellia.frames);
    const costs = frames.map((f) => f[1]);
    figures.roundFrames = costs.length;
    figures.frameMedianMs = +percentile(costs, 50).toFixed(2);
    figures.frameP99Ms = +percentile(costs, 99).toFixed(2);
    figures.wasmMemoryMiB = await page.evaluate(() => Module.HEAP8.buffer.byteLength / 1048576);
    figures.browserPeakRssMiB = Math.round(peakRss);
    figures.saveDelaysMs = await page.evaluate(() => {
      const d = window.furbellia.saveDelays.slice().sort((a, b) => a - b);
      const at = (p) => +d[Math.min(d.length - 1, Math.floor(p / 100 * d.length))].toFixed(2);
      return { count: d.length, median: at(50), p90: at(90), p99: at(99), max: +d[d.length - 1].toFixed(2) };
    });

    // Every value the round saved last is what a reloaded page reads.
    await page.waitForFunction(() => !window.furbellia.savePending(), { timeout: 10000 });
    const last = new Map();
    for (const e of trace) if (e.ev === 'store') last.set(e.key, e.value);
    assert.ok(last.has('coin') && [...last.keys()].some((k) => purchaseKey.test(k)), 'the round bought something');
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.furbellia && window.furbellia.started, { timeout: 60000 });
    for (const [key, value] of last) {
      assert.equal(await page.evaluate((k) => window.furbellia.savedValue(k, -12345), key), value, key + ' survived the reload');
    }
    assert.deepEqual(problems, [], 'no error in the console, no failed request');
  } finally {
    await browser.close();
  }
});

test('a purchase survives the browser being killed right after it', async () => {
  const expected = headlessTrace(roundScript, roundSeconds);
  const purchase = expected.find((e) => e.ev === 'store' && purchaseKey.test(e.key));
  assert.ok(purchase, 'the round buys an item');
  const coinAfter = expected.filter((e) => e.ev === 'store' && e.key === 'coin' && e.t <= purchase.t).pop();
  const profile = newProfile();
  let browser = await launch(profile);
  let killedAfterMs;
  try {
    const { page } = await open(browser);
    const steps = (await page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(roundScript, 'utf8'))).steps;
    await page.evaluate(() => window.furbellia.speed(8)); // fast forward: only the save is looked at here
    await replay(page, steps, { stopAt: frameOf(purchase.t) + 1 });
    const seen = await page.evaluate((k) => window.furbellia.trace.filter((e) => e.ev === 'store' && e.key === k).length, purchase.key);
    assert.equal(seen, 1, 'the page has made the purchase');
    // Killed as soon as the page has the purchase in IndexedDB: no unload, no clean shutdown.
    killedAfterMs = await page.evaluate(() => new Promise((resolve) => {
      const t0 = performance.now();
      const poll = () => (window.furbellia.savePending() ? setTimeout(poll, 0) : resolve(performance.now() - t0));
      poll();
    }));
    browser.process().kill('SIGKILL');
    await new Promise((r) => browser.process().once('exit', r));
  } catch (e) {
    await browser.close();
    throw e;
  }
  figures.killAfterPurchaseMs = +killedAfterMs.toFixed(2);
  browser = await launch(profile);
  try {
    const { page, problems } = await open(browser);
    assert.equal(await page.evaluate((k) => window.furbellia.savedValue(k, -1), purchase.key), purchase.value,
      purchase.key + ' survived the kill');
    assert.equal(await page.evaluate(() => window.furbellia.savedValue('coin', -1)), coinAfter.value,
      'the balance after the purchase survived the kill');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});

test('a second tab of the game plays on the saved values in memory and saves nothing', async () => {
  const expected = headlessTrace(roundScript, roundSeconds);
  const collect = expected.find((e) => e.ev === 'store' && e.key === 'coin');
  const profile = newProfile();
  let browser = await launch(profile);
  const otherTab = /another tab of the game is using the save/;
  let firstCoins;
  try {
    const first = await open(browser);
    await holdAt(first.page, 30);
    await first.page.waitForFunction(() => !window.furbellia.savePending(), { timeout: 10000 });
    // In a window of its own, so the first stays in sight and keeps the save (a hidden one would hand it over).
    const second = await open(browser, { window: true });
    assert.equal(second.log.filter((l) => otherTab.test(l)).length, 1, 'the second tab says so once');
    assert.equal(first.log.filter((l) => otherTab.test(l)).length, 0, 'the first tab keeps the save');
    const launchDay = await first.page.evaluate(() => window.furbellia.savedValue('DBDAY', -1));
    assert.ok(launchDay > 0, 'the first tab saved at launch');
    assert.equal(await second.page.evaluate(() => window.furbellia.savedValue('DBDAY', -1)), launchDay,
      'the second tab reads the saved values');
    // The second tab collects the daily bonus: coins it has, in memory only.
    const steps = (await second.page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(roundScript, 'utf8'))).steps;
    await second.page.evaluate(() => window.furbellia.speed(8));
    await replay(second.page, steps, { stopAt: frameOf(collect.t) + 1 });
    assert.equal(await second.page.evaluate(() => window.furbellia.savedValue('coin', -1)), collect.value);
    await second.page.waitForFunction(() => !window.furbellia.savePending(), { timeout: 10000 });
    firstCoins = await first.page.evaluate(() => window.furbellia.savedValue('coin', -1));
    assert.deepEqual([...first.problems, ...second.problems], []);
    await second.page.close();
    await first.page.close();
  } finally {
    await browser.close();
  }
  browser = await launch(profile);
  try {
    const again = await open(browser);
    assert.equal(await again.page.evaluate(() => window.furbellia.savedValue('coin', -1)), firstCoins,
      'the balance is the first tab\'s (nothing collected), not the second\'s');
    assert.equal(await again.page.evaluate(() => window.furbellia.savedValue('DBCOUNT', -1)), -1);
    assert.equal(again.log.filter((l) => otherTab.test(l)).length, 0, 'the closed tabs left the save free');
  } finally {
    await browser.close();
  }
});

test('the page starts from its offline copy with no network, faster than the first time', async () => {
  const browser = await launch(newProfile());
  try {
    const { page, problems } = await open(browser);
    figures.firstFrameColdMs = Math.round(await page.evaluate(() => window.furbellia.firstFrameAt));
    // Installable: the manifest names the game, full screen and landscape, with icons that load.
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const icons = await Promise.all(m.icons.map(async (i) => [i.sizes, (await fetch(i.src)).ok]));
      return { name: m.name, display: m.display, orientation: m.orientation, icons };
    });
    assert.deepEqual(manifest, { name: 'Furbellia', display: 'fullscreen', orientation: 'landscape',
      icons: [['128x128', true], ['256x256', true], ['512x512', true]] });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload({ waitUntil: 'load' }); // now under the worker's control
    await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 60000 });
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the offline worker serves the page');
    const served = server.requests.length;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 60000 });
    figures.firstFrameWarmMs = Math.round(await page.evaluate(() => window.furbellia.firstFrameAt));
    assert.equal(server.requests.length, served, 'nothing was fetched from the server while offline');
    assert.ok(await page.evaluate(() => window.furbellia.frame()) >= 0);
    const names = ['furbellia.wasm', 'furbellia.js', 'shell.js'];
    figures.gzippedKiB = Object.fromEntries(names.map((n) =>
      [n, Math.round(zlib.gzipSync(fs.readFileSync(path.join(site, n)), { level: 9 }).length / 1024)]));
    assert.deepEqual(problems.filter((p) => !/ERR_INTERNET_DISCONNECTED/.test(p)), []);
  } finally {
    await browser.close();
  }
});

test('Escape and the back gesture are the back key, a hidden tab is the background, and yes says goodbye', async () => {
  const browser = await launch(newProfile(), { deviceScaleFactor: 2 });
  try {
    const { page, problems } = await open(browser);
    // The progress bar went to the end while the program and the assets loaded, then gave way to the game.
    assert.deepEqual(await page.evaluate(() => [document.getElementById('progress').getAttribute('aria-valuenow'),
      document.getElementById('loading').hidden]), ['100', true]);
    // The canvas fills the page, its backing store at the device's pixel density (sharp on a phone) up to 1.5
    // times the design size, what the art shows.
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
    });
    assert.deepEqual(canvas, { width: 1.5 * design.width, height: 1.5 * design.height, cssWidth: design.width,
      cssHeight: design.height });

    // Another tab in front hides this one, and bringing it back shows it. A key (no key of the game's) starts
    // the sound; hidden, it stops where it was, and shown it goes on from there.
    await holdAt(page, 30);
    await page.keyboard.press('Shift');
    const audioIs = (state) => page.waitForFunction((s) => Module.SDL2.audioContext.state === s,
      { polling: 50, timeout: 10000 }, state);
    await audioIs('running');
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { polling: 50, timeout: 10000 });
    await audioIs('suspended');
    const hiddenAt = (await audio(page)).seconds;
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await audio(page)).seconds, hiddenAt, 'no sound is played while the tab is hidden');
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible', { polling: 50, timeout: 10000 });
    await audioIs('running');
    await other.close();

    // The exit dialog: opened with the back gesture, shut with Escape, opened again, then yes.
    const script = path.join(root, 'tests/e2e/scripts/home_exit_dialog.txt');
    const parsed = await page.evaluate((t) => window.furbellia.parseScript(t), fs.readFileSync(script, 'utf8'));
    // (A back gesture before the first touch leaves the page, as the browser wants: its history entry is made
    // on a touch.)
    await replay(page, parsed.steps, { back: (n) => (n === 1 ? 'gesture' : 'escape') });
    await page.waitForFunction(() => window.furbellia.ended !== null, { polling: 50, timeout: 30000 });
    assert.equal(await page.evaluate(() => window.furbellia.ended), 0, 'the game ended as it does when asked to');
    assert.ok(await page.$eval('#goodbye', (e) => !e.hidden && getComputedStyle(e).display !== 'none'),
      'the goodbye page is shown');
    await page.screenshot({ path: path.join(out, 'screens', 'goodbye.png') });

    const recording = await page.evaluate(() => window.furbellia.recording());
    const lines = recording.split('\n').map((l) => l.replace(/^at [0-9.]+ /, ''));
    assert.equal(lines.filter((l) => l === 'background').length, 1, recording);
    assert.equal(lines.filter((l) => l === 'foreground').length, 1, recording);
    assert.equal(lines.filter((l) => l === 'key back').length, 3, recording);
    // And the whole of it, tab hidden included, replays headless to the page's trace.
    const file = path.join(out, 'recording-exit.txt');
    fs.writeFileSync(file, recording);
    const trace = await page.evaluate(() => window.furbellia.trace);
    assert.ok(trace.some((e) => e.ev === 'exit'), 'the trace ends with the exit');
    assert.deepEqual(comparable(trace), comparable(headlessTrace(file, 10)));

    // The goodbye page's button plays again.
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#play-again')]);
    await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 60000 });
    assert.ok(await page.$eval('#goodbye', (e) => e.hidden), 'the game is back');
    assert.deepEqual(problems, [], 'no error in the console, no failed request');
  } finally {
    await browser.close();
  }
});

test('the grown-ups\' gate opens the store only for its code, typed by touch on its keys', async () => {
  // The keypad as scenes/common/GrownUpGate.h lays it out, two keys a row: 1 2 / 3 4 / 5 6 / 7 8 / 9 0.
  const keyAt = (d) => {
    const place = (d + 9) % 10;
    return [[892, 1008][place % 2], [458, 364, 270, 176, 82][Math.floor(place / 2)]];
  };
  const rate = [88, 220];
  const tap = (t, [x, y]) => `at ${t} tap ${x} ${y}\n`;
  const codes = (trace) => trace.filter((e) => e.ev === 'log' && e.tag === 'gate' && /^ask code /.test(e.text))
    .map((e) => e.text.match(/^ask code (\d) (\d) (\d)/).slice(1).map(Number));
  // A child first: 1, 1, 1 is never the code (its digits differ), and the button pressed again within 3 s
  // does nothing. Then a grown-up types the code the next opening asks, which the seed fixes: the headless run
  // of the same taps tells it.
  let script = tap(1, rate) + tap(1.5, keyAt(1)) + tap(1.8, keyAt(1)) + tap(2.1, keyAt(1)) + tap(3.5, rate) +
    tap(5.5, rate);
  const file = path.join(out, 'gate.txt');
  fs.writeFileSync(file, script);
  const asked = codes(headlessTrace(file, 6));
  assert.equal(asked.length, 2, 'a press during the rest asks no code');
  asked[1].forEach((d, k) => { script += tap(6 + 0.3 * k, keyAt(d)); });
  fs.writeFileSync(file, script);
  const seconds = 7;
  const expected = headlessTrace(file, seconds);
  const urls = (trace) => trace.filter((e) => e.ev === 'url').map((e) => e.url);
  assert.deepEqual(urls(expected), ['market://details?id=com.quillbeck.furbellia'], 'headless, the code opens the link');

  const browser = await launch(newProfile());
  try {
    const { page, problems } = await open(browser);
    // A real new tab would hide this one, and the game would go to the background before the test is done;
    // what the page asked to open is in its own note (furbellia.opened).
    await page.evaluate(() => { window.open = () => null; });
    const parsed = await page.evaluate((t) => window.furbellia.parseScript(t), script);
    assert.ok(parsed.steps, 'the page reads the script: ' + parsed.error);
    const endFrame = frameOf(seconds);
    await replay(page, parsed.steps, { stopAt: endFrame });
    const trace = await page.evaluate(() => window.furbellia.trace);
    assert.deepEqual(codes(trace), asked, 'the page asks the codes the seed asks headless');
    assert.deepEqual(comparable(trace), comparable(expected).filter((e) => frameOf(e.t) < endFrame),
      'the wrong code sends nothing, the right one the link, as headless');
    const right = trace.findIndex((e) => e.ev === 'log' && e.tag === 'gate' && / right$/.test(e.text));
    assert.ok(right > 0 && trace.findIndex((e) => e.ev === 'url') > right, 'no url before the right code');
    assert.deepEqual(await page.evaluate(() => window.furbellia.opened),
      ['https://play.google.com/store/apps/details?id=com.quillbeck.furbellia'], 'the store page opened in a tab');
    assert.deepEqual(problems, [], 'no error in the console, no failed request');
  } finally {
    await browser.close();
  }
});
