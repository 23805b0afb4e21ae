// What the web build costs the browser on the home screen after its intro: headless Chromium (the system's,
// drawing WebGL with SwiftShader on the CPU, as a computer without a graphics card does), the page opened
// and left alone; the CPU time (user + system) of Chromium's GPU process and of the page's renderer process
// over the seconds measured, and how many display frames made WebGL calls.
// Usage: node bench/web_still_cpu.js [SITE, default build/web] [--from S] [--for S]
//   (from the repository, after scripts/web and `npm ci` in tests/web; CHROMIUM names another browser)
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const root = path.resolve(__dirname, '..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const { serve } = require(path.join(root, 'tests/web/server.js'));

const args = process.argv.slice(2);
let site = path.join(root, 'build/web');
let from = 8;
let seconds = 20;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--from') from = Number(args[++i]);
  else if (args[i] === '--for') seconds = Number(args[++i]);
  else site = path.resolve(args[i]);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const ticksPerSecond = 100; // USER_HZ, as /proc reports times on Linux

function children(pid) {
  const all = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  const kids = [];
  for (const d of all) {
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) kids.push(Number(d));
    } catch { /* gone */ }
  }
  return kids;
}

function descendants(pid) {
  const out = [];
  for (const kid of children(pid)) out.push(kid, ...descendants(kid));
  return out;
}

/** user + system seconds of a process, every thread. */
function cpuSeconds(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
}

function kind(pid) {
  // Chromium rewrites its processes' titles: the arguments may be one string with spaces.
  const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  const type = cmd.find((a) => a.startsWith('--type='));
  return type ? type.slice(7) : 'browser';
}

(async () => {
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'furbellia-still-'));
  const flags = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile,
    args: flags, defaultViewport: { width: 1096, height: 640 } });
  try {
    const page = await browser.newPage();
    // Counts the display frames in which the page called WebGL at all.
    await page.evaluateOnNewDocument(() => {
      const counts = { frames: 0, framesWithCalls: 0 };
      let calls = 0;
      for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
        if (!Context) continue;
        for (const name of Object.getOwnPropertyNames(Context.prototype)) {
          const d = Object.getOwnPropertyDescriptor(Context.prototype, name);
          if (!d || typeof d.value !== 'function') continue;
          const real = d.value;
          Context.prototype[name] = function (...a) { ++calls; return real.apply(this, a); };
        }
      }
      const tick = () => {
        ++counts.frames;
        if (calls > 0) ++counts.framesWithCalls;
        calls = 0;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      window.furbelliaGlFrames = counts;
    });
    await page.goto(server.url + '?seed=1', { waitUntil: 'load' });
    await page.waitForFunction(() => window.furbellia && window.furbellia.firstFrameAt, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, from * 1000));
    const pids = descendants(browser.process().pid);
    const gpu = pids.filter((p) => kind(p) === 'gpu-process');
    const renderers = pids.filter((p) => kind(p) === 'renderer');
    const sum = (list) => list.reduce((s, p) => s + cpuSeconds(p), 0);
    const before = { gpu: sum(gpu), renderer: sum(renderers),
      gl: await page.evaluate(() => ({ ...window.furbelliaGlFrames })) };
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = { gpu: sum(gpu), renderer: sum(renderers),
      gl: await page.evaluate(() => ({ ...window.furbelliaGlFrames })) };
    const frames = after.gl.frames - before.gl.frames;
    const withCalls = after.gl.framesWithCalls - before.gl.framesWithCalls;
    console.log(`GPU process CPU ${(after.gpu - before.gpu).toFixed(2)} s, renderer process CPU ` +
      `${(after.renderer - before.renderer).toFixed(2)} s over ${seconds} s from ${from} s; ` +
      `${withCalls} of ${frames} display frames called WebGL`);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
