// The page played at random for a long time, as a child plays it (a phone-sized page, the address a child opens:
// no ?keep): taps and drags about two a second. The page's JavaScript heap, measured after a garbage
// collection, must be after the whole soak within 1 MiB of where it was after the first two minutes.
// Also reports the time from a saved value to IndexedDB and how many copies were made.
//
//   node tests/web/soak.js            (20 minutes; FURBELLIA_SOAK_MINUTES=N for another length,
//                                      FURBELLIA_SOAK_SEED=N for other taps)
// FURBELLIA_WEB_SITE (build/web), FURBELLIA_WEB_SOAK_OUT (build/web-soak: soak.json and the browser's profile),
// CHROMIUM (/usr/bin/chromium).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./server.js');

const root = path.resolve(__dirname, '../..');
const site = process.env.FURBELLIA_WEB_SITE || path.join(root, 'build/web');
const out = process.env.FURBELLIA_WEB_SOAK_OUT || path.join(root, 'build/web-soak');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const minutes = Number(process.env.FURBELLIA_SOAK_MINUTES || 20);
const baselineMinutes = Math.min(2, minutes / 2);
const allowedGrowthMiB = 1;
const viewport = { width: 844, height: 390, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

// A small seeded generator, so a soak's taps can be played again.
let state = Number(process.env.FURBELLIA_SOAK_SEED || 1) >>> 0 || 1;
function random() {
  state ^= state << 13; state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5; state >>>= 0;
  return state / 4294967296;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const mib = (bytes) => +(bytes / 1048576).toFixed(3);

/** Resident memory of the browser's renderer processes (the page's), in MiB; 0 where /proc is not there. */
function rendererRssMiB(browserPid) {
  let kib = 0;
  const walk = (pid) => {
    let children = [];
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (cmd.includes('--type=renderer')) kib += Number((fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
      children = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean);
    } catch (e) { /* gone */ }
    children.forEach(walk);
  };
  walk(browserPid);
  return +(kib / 1024).toFixed(1);
}

function stats(values) {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return { count: 0 };
  const at = (p) => +v[Math.min(v.length - 1, Math.floor(p / 100 * v.length))].toFixed(1);
  return { count: v.length, median: at(50), p90: at(90), max: +v[v.length - 1].toFixed(1) };
}

async function main() {
  const server = await serve(site);
  // (Beside the results: a profile in the shared temporary folder can be swept away during a long run.)
  fs.mkdirSync(out, { recursive: true });
  const profile = fs.mkdtempSync(path.join(out, 'soak-profile-'));
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args,
    defaultViewport: viewport });
  const result = { minutes, seed: Number(process.env.FURBELLIA_SOAK_SEED || 1), samples: [] };
  try {
    const page = await browser.newPage();
    // Random taps now and then get past the grown-ups' gate to a store link, which opens a new tab and hides
    // the game (and a hidden page never answers the next touch): the tab is closed and the game brought back,
    // as the grown-up would.
    let opened = 0;
    browser.on('targetcreated', async (target) => {
      if (target.type() !== 'page') return;
      const other = await target.page();
      if (!other || other === page) return;
      opened++;
      await other.close().catch(() => {});
      await page.bringToFront().catch(() => {});
    });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 120000 });
    const cdp = await page.createCDPSession();
    const heap = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return (await cdp.send('Runtime.getHeapUsage')).usedSize;
    };
    const started = Date.now();
    const elapsedMin = () => (Date.now() - started) / 60000;
    const toPage = (x, y) => ({ x: x * viewport.width / 1096, y: (640 - y) * viewport.height / 640, id: 1 });
    let nextSample = 1;
    let baseline = null;
    let actions = 0;
    let restarts = 0;
    while (elapsedMin() < minutes) {
      const x = 20 + random() * 1056, y = 20 + random() * 600;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [toPage(x, y)] });
      if (random() < 0.4) {
        // A drag: a few moves towards a random point, as a sponge or a comb is dragged.
        const tx = 20 + random() * 1056, ty = 20 + random() * 600;
        for (let i = 1; i <= 6; i++) {
          await sleep(40);
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
            touchPoints: [toPage(x + (tx - x) * i / 6, y + (ty - y) * i / 6)] });
        }
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      actions++;
      await sleep(250 + random() * 500);
      if (await page.evaluate(() => window.furbellia.ended !== null)) {
        // (Only the back key reaches the exit dialog, and the soak never presses it; should it end anyway.)
        restarts++;
        await page.click('#play-again');
        await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 120000 });
      }
      if (elapsedMin() >= nextSample || (baseline === null && elapsedMin() >= baselineMinutes)) {
        const sample = {
          minute: +elapsedMin().toFixed(2), heapMiB: mib(await heap()),
          wasmMiB: await page.evaluate(() => Module.HEAP8.buffer.byteLength / 1048576),
          rendererRssMiB: rendererRssMiB(browser.process().pid),
          trace: await page.evaluate(() => window.furbellia.trace.length),
          frames: await page.evaluate(() => window.furbellia.frames.length),
        };
        if (baseline === null && elapsedMin() >= baselineMinutes) baseline = sample;
        result.samples.push(sample);
        console.log('soak: ' + JSON.stringify(sample));
        nextSample = Math.floor(elapsedMin()) + 1;
      }
    }
    const end = { minute: +elapsedMin().toFixed(2), heapMiB: mib(await heap()),
      rendererRssMiB: rendererRssMiB(browser.process().pid) };
    result.samples.push(end);
    result.actions = actions;
    result.restarts = restarts;
    result.tabsOpened = opened;
    result.baselineHeapMiB = baseline.heapMiB;
    result.endHeapMiB = end.heapMiB;
    result.growthMiB = +(end.heapMiB - baseline.heapMiB).toFixed(3);
    result.saveDelaysMs = stats(await page.evaluate(() => window.furbellia.saveDelays));
    result.errors = errors;
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, 'soak.json'), JSON.stringify(result, null, 2) + '\n');
  console.log('soak: ' + JSON.stringify({ growthMiB: result.growthMiB, saveDelaysMs: result.saveDelaysMs,
    actions: result.actions, errors: result.errors.length }));
  const ok = Math.abs(result.growthMiB) <= allowedGrowthMiB && result.errors.length === 0;
  if (!ok) console.error(`soak: the heap moved ${result.growthMiB} MiB (at most ${allowedGrowthMiB}) or the page logged errors`);
  process.exit(ok ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
