// The web build as a phone plays it, in the system's Chromium, headless (never a downloaded browser): the GPU
// context lost and given back, the phone held upright and turned back, and the save with more than one tab:
// one in sight keeps it (the other says so on the screen), one hidden or frozen hands it to the new tab.
//
//   node --test tests/web/phone.test.js      (scripts/test runs every test file here)
// FURBELLIA_WEB_SITE (default build/web), FURBELLIA_WEB_OUT (build/web-test: screenshots), CHROMIUM
// (/usr/bin/chromium).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./server.js');

const root = path.resolve(__dirname, '../..');
const site = process.env.FURBELLIA_WEB_SITE || path.join(root, 'build/web');
const out = path.join(process.env.FURBELLIA_WEB_OUT || path.join(root, 'build/web-test'), 'phone');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const design = { width: 1096, height: 640 };
const phone = { width: 844, height: 390 };
const upright = { width: 390, height: 844 };

let server;
const profiles = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'furbellia.wasm')), `no page in ${site}: run scripts/web first`);
  fs.rmSync(out, { recursive: true, force: true });
  server = await serve(site);
});

/** Keeps a screenshot (its folder made afresh each time: the browser test, run beside, empties its parent). */
function keep(name, png) {
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, name), png);
}

after(async () => {
  if (server) await server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
});

function launch(profile = newProfile(), extraArgs = []) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', ...extraArgs];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args,
    defaultViewport: { ...phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 } });
}

function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'furbellia-phone-'));
  profiles.push(dir);
  return dir;
}

/**
 * Opens the game in `page` (a new tab when none is given) and waits for it to start; watches for console
 * errors and failed requests.
 */
async function open(browser, { page, query = 'seed=1&keep=all', waitFor = 'firstFrameAt', viewport, url = server.url } = {}) {
  page = page || await browser.newPage();
  if (viewport) await page.setViewport({ ...viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
  await page.goto(url + '?' + query, { waitUntil: 'load' });
  await page.waitForFunction((w) => window.furbellia && window.furbellia[w], { timeout: 60000 }, waitFor);
  return { page, problems };
}

async function holdAt(page, frame) {
  await page.evaluate((f) => window.furbellia.holdAt(f), frame);
  await page.waitForFunction((f) => window.furbellia.frame() >= f, { polling: 'raf', timeout: 60000 }, frame);
}

/** A tap at a design point (y up), as a finger on the page, which the canvas fills. */
async function tap(page, x, y) {
  const v = page.viewport();
  const p = { x: x * v.width / design.width, y: (design.height - y) * v.height / design.height, id: 1 };
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const drawnFrames = (page) => page.evaluate(() => window.furbellia.frames.length);
const noteOf = (page) => page.evaluate(() => {
  const n = document.getElementById('save-note');
  return { why: window.furbellia.saveNote, shown: !n.hidden && getComputedStyle(n).display !== 'none', text: n.textContent };
});

test('a lost GPU context comes back with the screen as it was, and play goes on', async () => {
  const browser = await launch();
  try {
    const { page, problems } = await open(browser);
    // Held on the home screen once its buttons have grown: nothing moves between the two pictures.
    await holdAt(page, 420);
    await new Promise((r) => setTimeout(r, 300));
    const before = await page.screenshot();
    const drawn = await drawnFrames(page);
    await page.evaluate(() => {
      window.gl = Module.ctx; // (emscripten lets go of it once the game's context is deleted)
      window.loseContext = gl.getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => window.furbellia.contextLosses === 1 && gl.isContextLost(), { timeout: 10000 });
    // Lost, the game keeps its state and draws nothing; a touch still plays (the Play button).
    await tap(page, 978, 370);
    await page.evaluate(() => window.furbellia.holdAt(-1));
    await page.waitForFunction(() => window.furbellia.trace.some((e) => e.ev === 'scene' && e.scene === 'Scene_DailyBonus'),
      { timeout: 10000 });
    assert.equal(await drawnFrames(page), drawn, 'nothing is drawn while the context is lost');
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => !gl.isContextLost(), { timeout: 10000 });
    await page.waitForFunction((n) => window.furbellia.frames.length > n, { polling: 'raf', timeout: 10000 }, drawn);
    await page.evaluate(() => window.furbellia.holdAt(-1));
    await holdAt(page, await page.evaluate(() => window.furbellia.frame()) + 120);

    // The same again on a screen held still, pictures and text made again from the packed assets.
    const still = await page.screenshot();
    keep('context-before.png', still);
    const held = await drawnFrames(page);
    await page.evaluate(() => window.loseContext.loseContext());
    await page.waitForFunction(() => window.furbellia.contextLosses === 2, { timeout: 10000 });
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction((n) => window.furbellia.frames.length > n, { polling: 'raf', timeout: 10000 }, held);
    const after = await page.screenshot();
    keep('context-after.png', after);
    assert.ok(after.equals(still), 'the screen after the restore is the screen before, pixel for pixel (see ' + out + ')');
    assert.ok(!before.equals(after), 'the two screens are different screens');

    // Play goes on: the daily bonus is collected, and the selection follows.
    await page.evaluate(() => window.furbellia.holdAt(-1));
    await tap(page, 968, 100);
    await page.waitForFunction(() => window.furbellia.trace.some((e) => e.ev === 'scene' && e.scene === 'Scene_Selection'),
      { timeout: 20000 });
    assert.deepEqual(problems, [], 'no error in the console, no failed request');
  } finally {
    await browser.close();
  }
});

test('held upright the page asks to turn the phone and the game waits; turned, it goes on', async () => {
  const browser = await launch();
  try {
    // Opened upright: the picture, and no frame of the squashed game.
    const { page, problems } = await open(browser, { viewport: upright, waitFor: 'started' });
    await page.waitForSelector('#turn:not([hidden])', { timeout: 10000 });
    await page.waitForFunction(() => document.querySelector('#turn img').complete, { timeout: 10000 });
    assert.ok(await page.$eval('#turn img', (i) => i.naturalWidth > 0), 'the picture loads');
    keep('portrait.png', await page.screenshot());
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await page.evaluate(() => window.furbellia.firstFrameAt), null, 'nothing drawn upright');

    // Turned: the game is drawn and plays.
    await page.setViewport({ ...phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await page.waitForFunction(() => window.furbellia.firstFrameAt !== null, { timeout: 10000 });
    assert.ok(await page.$eval('#turn', (e) => e.hidden), 'the picture goes');
    await holdAt(page, 420);
    await tap(page, 978, 370);
    await page.evaluate(() => window.furbellia.holdAt(-1));
    await page.waitForFunction(() => window.furbellia.trace.some((e) => e.scene === 'Scene_DailyBonus'), { timeout: 10000 });

    // Upright while playing: the game waits (no frame drawn, no step of its animation, no sound) ...
    await page.setViewport({ ...upright, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await page.waitForSelector('#turn:not([hidden])', { timeout: 10000 });
    const drawn = await drawnFrames(page);
    await new Promise((r) => setTimeout(r, 600));
    assert.equal(await drawnFrames(page), drawn, 'no frame drawn while upright');
    // ... a touch on the picture reaches nothing under it ...
    await tap(page, 968, 100);
    // ... and turned back, it goes on from where it was.
    await page.setViewport({ ...phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    await page.waitForFunction((n) => window.furbellia.frames.length > n, { polling: 'raf', timeout: 10000 }, drawn);
    const recording = (await page.evaluate(() => window.furbellia.recording())).split('\n').map((l) => l.replace(/^at [0-9.]+ /, ''));
    assert.deepEqual(recording.filter((l) => /^(background|foreground|down|up)/.test(l)).map((l) => l.split(' ')[0]),
      ['background', 'foreground', 'down', 'up', 'background', 'foreground'],
      'upright (at launch and while playing) is the background to the game; the touch on the picture went nowhere');
    assert.ok(!(await page.evaluate(() => window.furbellia.trace.some((e) => e.ev === 'store' && e.key === 'coin'))),
      'the daily bonus was not collected through the picture');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});

test('a tab in sight keeps the save and a second one says so on the screen; a hidden or frozen one hands it over', async () => {
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    // In sight (two windows side by side): the first keeps the save, the second plays in memory and says so.
    const first = await open(browser);
    await first.page.waitForFunction(() => !window.furbellia.savePending(), { timeout: 10000 });
    const second = await open(browser, { page: await browser.newPage({ type: 'window' }) });
    assert.equal(await second.page.evaluate(() => document.visibilityState), 'visible');
    assert.equal(await first.page.evaluate(() => document.visibilityState), 'visible');
    const note = await noteOf(second.page);
    assert.equal(note.why, 'otherTab');
    assert.ok(note.shown && /Not saving.*another tab.*Close it/.test(note.text), JSON.stringify(note));
    keep('not-saving.png', await second.page.screenshot());
    assert.equal((await noteOf(first.page)).shown, false, 'the first tab saves, with nothing to say');
    // Out of the child's way: small, in a corner, and every touch goes through it to the game.
    const box = await second.page.$eval('#save-note', (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, bottom: innerHeight - r.bottom, area: r.width * r.height / (innerWidth * innerHeight),
        touches: getComputedStyle(e).pointerEvents };
    });
    assert.deepEqual([box.left, box.bottom, box.touches], [0, 0, 'none']);
    assert.ok(box.area < 0.06, 'the note covers ' + (box.area * 100).toFixed(1) + '% of the screen');
    await second.page.close();

    // Hidden (another tab in front): a new tab asks, and the old one copies what it has and lets it go.
    const third = await open(browser, { page: await first.page.browserContext().newPage() });
    await first.page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
    assert.equal((await noteOf(third.page)).why, null, 'the new tab saves');
    const handed = await noteOf(first.page);
    assert.ok(handed.why === 'handedOver' && /another tab, which saves now/.test(handed.text), JSON.stringify(handed));
    // The new tab's coins are kept: it collects the daily bonus (its first touch, so the page asks for
    // persistent storage too).
    await holdAt(third.page, 420);
    await tap(third.page, 978, 370);
    await third.page.evaluate(() => window.furbellia.holdAt(-1));
    await third.page.waitForFunction(() => window.furbellia.trace.some((e) => e.scene === 'Scene_DailyBonus'), { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 2500));
    await tap(third.page, 968, 100);
    await third.page.waitForFunction(() => window.furbellia.trace.some((e) => e.ev === 'store' && e.key === 'coin'), { timeout: 10000 });
    await third.page.waitForFunction(() => !window.furbellia.savePending() && window.furbellia.persistent !== null, { timeout: 10000 });
    const coins = await third.page.evaluate(() => window.furbellia.savedValue('coin', -1));
    assert.ok(coins > 0);

    // Frozen in the background (it cannot answer): the next tab takes the lock from it, and the frozen one,
    // woken, saves nothing more.
    const other = await browser.newPage();
    await third.page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
    const cdp = await third.page.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    const fourth = await open(browser, { page: other });
    assert.equal((await noteOf(fourth.page)).why, null, 'the new tab saves');
    assert.equal(await fourth.page.evaluate(() => window.furbellia.savedValue('coin', -1)), coins, 'with the coins the frozen tab saved');
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await third.page.waitForFunction(() => window.furbellia.saveNote === 'handedOver', { timeout: 10000 });
    assert.deepEqual([...first.problems, ...second.problems, ...third.problems, ...fourth.problems], []);
  } finally {
    await browser.close();
  }
});

test('on plain http from another device the page saves, says what it risks, and two tabs still agree', async () => {
  // A name that is not localhost makes the page what a phone on the network sees: no secure context, so no
  // Web Locks, no persistent storage, no offline worker.
  const host = 'furbellia-lan.test';
  const profile = newProfile();
  const url = server.url.replace('127.0.0.1', host);
  let browser = await launch(profile, [`--host-resolver-rules=MAP ${host} 127.0.0.1`]);
  let day;
  try {
    const first = await open(browser, { url });
    assert.equal(await first.page.evaluate(() => window.isSecureContext || !!navigator.locks), false);
    const note = await noteOf(first.page);
    assert.ok(note.why === 'insecure' && note.shown && /plain http.*https/.test(note.text), JSON.stringify(note));
    await first.page.waitForFunction(() => window.furbellia.saveDelays.length > 0 && !window.furbellia.savePending(), { timeout: 10000 });
    day = await first.page.evaluate(() => window.furbellia.savedValue('DBDAY', -1));
    assert.ok(day > 0);
    const second = await open(browser, { url, page: await browser.newPage({ type: 'window' }) });
    assert.equal((await noteOf(second.page)).why, 'otherTab', 'the tab in sight keeps the save');
    assert.deepEqual([...first.problems, ...second.problems], []);
  } finally {
    await browser.close();
  }
  browser = await launch(profile, [`--host-resolver-rules=MAP ${host} 127.0.0.1`]);
  try {
    const again = await open(browser, { url });
    assert.equal(await again.page.evaluate(() => window.furbellia.savedValue('DBDAY', -1)), day, 'saved across a restart');
  } finally {
    await browser.close();
  }
});

test('without ?keep the page keeps no record of the game\'s input', async () => {
  const browser = await launch();
  try {
    const { page } = await open(browser, { query: 'seed=1' });
    await holdAt(page, 420);
    await tap(page, 978, 370);
    await page.evaluate(() => window.furbellia.holdAt(-1));
    await page.waitForFunction(() => window.furbellia.trace.some((e) => e.scene === 'Scene_DailyBonus'), { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.furbellia.recording()), '');
    assert.equal(await page.evaluate(() => { try { Module.FS.stat('/recording.txt'); return true; } catch (e) { return false; } }), false);
  } finally {
    await browser.close();
  }
});
