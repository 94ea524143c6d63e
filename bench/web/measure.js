// Measures the browser build in headless Chromium with its software WebGL (SwiftShader): what
// the page transfers (gzip, as a server would compress it), the first map frame after navigation,
// memory, and the frame intervals (requestAnimationFrame) through a double colour-bomb sweep on
// level 1. Run with bench/web/run.sh; prints one line per figure and checks the frame targets.
// DPR=n in the environment sets the device pixel ratio (default 3, a phone's).
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const tests = path.join(__dirname, '..', '..', 'tests', 'web');
const { serve } = require(path.join(tests, 'serve'));
const { launch, tapSteady, webglRenderer } = require(path.join(tests, 'browser'));

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web'));
const runs = Number(process.env.MOONBROOK_WEB_RUNS || 3);
const kTargets = { p50: 16.7, p99: 33 };

async function until(page, fn, arg, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const v = await page.evaluate(fn, arg).catch(() => null);
    if (v) return v;
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('timed out');
}

// Colours step by one along a row and by two down a column, so nothing lines up; two colour
// bombs side by side in the middle row (the window benchmark's board, at level 1's 7 x 7).
function bombBoard(n) {
  const rows = [];
  for (let r = 0; r < n; r++) {
    const row = [];
    for (let c = 0; c < n; c++) row.push(r === (n >> 1) && (c === (n >> 1) - 1 || c === n >> 1) ? 'B' : String((c + 2 * r) % 5));
    rows.push(row.join(' '));
  }
  return rows;
}

const quantile = (xs, q) => xs[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const mb = (b) => (b / 1048576).toFixed(1) + ' MB';

async function once(server) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'moonbrook-bench-'));
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: Number(process.env.DPR || 3), isMobile: true, hasTouch: true });
    await page.goto(server.url, { waitUntil: 'load' });
    const first = await until(page, () => {
      const p = window.moonbrook && window.moonbrook.page;
      return p && p.started && window.moonbrook.dump().state === 'Map' && p.firstFrameMs;
    });
    const tap = (what) => tapSteady(page, what);
    await tap('level 1');
    await until(page, () => window.moonbrook.dump().popups.includes('MenuPlay'));
    await tap('button CanvasGlobal/MenuPlay/Image/Play');
    const playing = await until(page, () => {
      const d = window.moonbrook.dump();
      return d.state === 'Playing' && window.moonbrook.moving() === '' && d;
    });
    await new Promise((r) => setTimeout(r, 1500)); // the level's opening effects die down
    const placed = await page.evaluate((rows) => window.moonbrook.board(rows), bombBoard(playing.cols));
    if (placed.error) throw new Error(placed.error);
    const mid = playing.cols >> 1;
    const from = await page.evaluate((c) => window.moonbrook.locate(`cell ${c - 1} ${c}`), mid);
    const to = await page.evaluate((c) => window.moonbrook.locate(`cell ${c} ${c}`), mid);
    // Frame stamps from the swap until the board is still again.
    await page.evaluate(() => {
      window.__stamps = [];
      window.__done = false;
      const tick = (t) => {
        window.__stamps.push(t);
        if (!window.__done) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 4; i++) {
      await new Promise((r) => setTimeout(r, 20));
      await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 4, to.y);
    }
    await page.touchscreen.touchEnd();
    // Watched lightly, as it is timed: the board's stillness first, the whole state (a read that
    // costs the page's frame milliseconds) only once it is still.
    await until(page, (before) => window.moonbrook.moving() === '' && window.moonbrook.dump().limit < before,
                playing.limit).catch(async () => {
      const d = await page.evaluate(() => [window.moonbrook.moving(), JSON.stringify(window.moonbrook.dump()).slice(0, 300)]);
      throw new Error(`the sweep did not end: ${d}`);
    });
    const stamps = await page.evaluate(() => { window.__done = true; return window.__stamps; });
    const gaps = stamps.slice(1).map((t, i) => t - stamps[i]).sort((x, y) => x - y);
    const metrics = await page.metrics();
    const heap = await page.evaluate(() => window.moonbrook.heapBytes());
    const webgl = await webglRenderer(page);
    return { first, gaps, webgl, load: os.loadavg()[0], jsHeap: metrics.JSHeapUsedSize, heap, seconds: (stamps[stamps.length - 1] - stamps[0]) / 1000 };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  let raw = 0, gz = 0;
  for (const f of fs.readdirSync(webDir)) {
    const body = fs.readFileSync(path.join(webDir, f));
    raw += body.length;
    gz += zlib.gzipSync(body, { level: 9 }).length;
  }
  console.log(`transfer: ${mb(gz)} gzip (${mb(raw)} as built), ${fs.readdirSync(webDir).length} files`);
  const server = await serve(webDir);
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await once(server));
  } finally {
    server.close();
  }
  const med = (k) => results.map((r) => r[k]).sort((x, y) => x - y)[results.length >> 1];
  console.log(`first map frame after navigation: ${med('first').toFixed(0)} ms (median of ${runs}; ` +
              `${results.map((r) => r.first.toFixed(0)).join(', ')})`);
  console.log(`memory: ${mb(med('heap'))} WebAssembly heap, ${mb(med('jsHeap'))} JavaScript heap`);
  console.log(`WebGL: ${results[0].webgl}; device pixel ratio ${process.env.DPR || 3}; ` +
              `${os.cpus().length} cores, load ${results.map((r) => r.load.toFixed(1)).join(', ')}`);
  let met = true;
  for (const [i, r] of results.entries()) {
    const p50 = quantile(r.gaps, 0.5), p99 = quantile(r.gaps, 0.99);
    const ok = p50 <= kTargets.p50 && p99 <= kTargets.p99;
    met = met && ok;
    console.log(`sweep ${i + 1}: ${r.gaps.length} frames over ${r.seconds.toFixed(2)} s, rAF interval p50 ` +
                `${p50.toFixed(1)} ms (<= ${kTargets.p50}), p99 ${p99.toFixed(1)} ms (<= ${kTargets.p99}), ` +
                `max ${r.gaps[r.gaps.length - 1].toFixed(1)} ms: ${ok ? 'met' : 'NOT met'}`);
  }
  process.exit(met ? 0 : 1);
}

main().catch((e) => {
  console.error(`bench web: ${e.stack || e}`);
  process.exit(2);
});
