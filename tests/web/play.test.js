// The browser build played in headless Chromium as a player would: load the page, wait for the
// map, tap level 1, tap Play, drag an item onto its neighbour with touch events and see the move
// made; then reload and see the profile kept. Run by .ci/run through tests/web/run.sh.
//
//   node play.test.js [WEB_DIR]      (default: build/web of the source tree)
//   CHROMIUM=path                    the browser (default: chromium on the PATH)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./serve');
const { launch, tapSteady } = require('./browser');

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web'));

function step(text) { console.log(`web test: ${text}`); }

// Waits for fn() (run in the page) to be truthy; its last value is reported on time-out.
async function until(page, what, fn, arg, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(fn, arg).catch((e) => `(${e.message})`);
    if (last) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}; last seen: ${JSON.stringify(last)}`);
}

const mapShown = () => {
  if (!window.moonbrook || !window.moonbrook.page.started) return false;
  const d = window.moonbrook.dump();
  return d.state === 'Map' && d.map && d.map.shown && d.popups.length === 0 && d;
};

// A swap of two neighbouring plain items that lines up three of a colour.
function findMove(dump) {
  const { cols, rows, cells } = dump;
  const colour = (c, r) => {
    if (c < 0 || r < 0 || c >= cols || r >= rows) return -1;
    const item = cells[c + r * cols].item;
    return item && item.kind === 'NONE' && item.color < 100 ? item.color : -1;
  };
  const lines = (grid, c, r) => {
    const k = grid(c, r);
    if (k < 0) return false;
    const run = (dc, dr) => {
      let n = 0;
      for (let i = 1; grid(c + dc * i, r + dr * i) === k; i++) n++;
      return n;
    };
    return run(1, 0) + run(-1, 0) >= 2 || run(0, 1) + run(0, -1) >= 2;
  };
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      for (const [dc, dr] of [[1, 0], [0, 1]]) {
        const a = [c, r], b = [c + dc, r + dr];
        if (colour(...a) < 0 || colour(...b) < 0 || colour(...a) === colour(...b)) continue;
        const swapped = (x, y) =>
          x === a[0] && y === a[1] ? colour(...b) : x === b[0] && y === b[1] ? colour(...a) : colour(x, y);
        if (lines(swapped, ...a) || lines(swapped, ...b)) return { from: a, to: b };
      }
    }
  }
  return null;
}

async function main() {
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `no web build in ${webDir} (bash tools/web.sh)`);
  const server = await serve(webDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'moonbrook-web-'));
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (process.env.MOONBROOK_WEB_VERBOSE) console.log(`page: ${m.text()}`); });
    // A phone: portrait, three pixels to a point, touch.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(server.url, { waitUntil: 'load' });
    step('loaded');
    await until(page, 'the map', mapShown, null, 60);
    step('map showing');

    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio,
               scrollable: document.documentElement.scrollHeight > innerHeight };
    });
    assert.equal(canvas.cssW, 390);
    assert.equal(canvas.w, 390 * 3, 'the canvas is drawn at the device pixel ratio');
    assert.equal(canvas.h, 844 * 3);
    assert.equal(canvas.scrollable, false, 'the page does not scroll');

    await tapSteady(page, 'level 1');
    await until(page, 'the level 1 popup', () => window.moonbrook.dump().popups.includes('MenuPlay'));
    step('level 1 chosen');
    await tapSteady(page, 'button CanvasGlobal/MenuPlay/Image/Play');
    const playing = await until(page, 'level 1 playing and still', () => {
      const d = window.moonbrook.dump();
      return d.state === 'Playing' && d.level === 1 && window.moonbrook.moving() === '' ? d : false;
    });
    step(`playing level 1 (${playing.limit} moves, ${playing.lifes} lives)`);

    // A first-time lesson's hand shows the swap to make; otherwise any swap that lines up three.
    let move = findMove(playing);
    if (playing.lesson && playing.lesson.move) {
      const m = String(playing.lesson.move).split(/[ ,]+/).map(Number);
      move = { from: [m[0], m[1]], to: [m[2], m[3]] };
    }
    assert.ok(move, 'level 1 has a move');
    const from = await page.evaluate((c) => window.moonbrook.locate(`cell ${c[0]} ${c[1]}`), move.from);
    const to = await page.evaluate((c) => window.moonbrook.locate(`cell ${c[0]} ${c[1]}`), move.to);
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 6; i++) {
      await new Promise((r) => setTimeout(r, 20));
      await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 6, from.y + ((to.y - from.y) * i) / 6);
    }
    await page.touchscreen.touchEnd();
    const after = await until(page, `the move ${move.from} onto ${move.to} made`, (before) => {
      const d = window.moonbrook.dump();
      if (d.limit === before - 1 && window.moonbrook.moving() === '') return d;
      return false;
    }, playing.limit).catch(async (e) => {
      const d = await page.evaluate(() => ({ dump: window.moonbrook.dump(), moving: window.moonbrook.moving() }));
      throw new Error(`${e.message}; state ${d.dump.state}, ${d.dump.limit} moves, lesson ` +
                      `${JSON.stringify(d.dump.lesson)}, moving "${d.moving}"`);
    });
    assert.ok(after.score > playing.score, 'the match scored');
    step(`dragged ${move.from} onto ${move.to}: ${after.limit} moves left, score ${after.score}`);

    // Frames draw only what changed into a canvas that keeps its pixels: a still screen after the
    // move shows the whole level, not just the last change over black.
    const shown = await page.evaluate((logical) => {
      const c = document.getElementById('canvas');
      const s = Math.min(c.width / logical.w, c.height / logical.h);
      const w = Math.floor(logical.w * s), h = Math.floor(logical.h * s);
      const copy = document.createElement('canvas');
      copy.width = w;
      copy.height = h;
      const g = copy.getContext('2d');
      g.drawImage(c, (c.width - w) / 2, (c.height - h) / 2, w, h, 0, 0, w, h);
      const px = g.getImageData(0, 0, w, h).data;
      let lit = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 24) lit++;
      return lit / (w * h);
    }, { w: 720, h: 1280 });
    assert.ok(shown > 0.9, `the level fills its screen (${(shown * 100).toFixed(1)} % of it lit)`);

    // The tab goes away behind another: the game pauses (its pause menu over the level), its
    // frames and its sound stop; back in front, frames and sound run again, the menu still up.
    const sounding = await page.evaluate(() => window.moonbrook.audio());
    assert.equal(sounding, 'running', 'sound runs after the first touches');
    const other = await browser.newPage();
    await other.bringToFront();
    const away = await until(page, 'the game paused behind another tab', () => {
      const d = window.moonbrook.dump();
      return document.hidden && d.state === 'Pause' && d.popups.includes('MenuPause') &&
        window.moonbrook.audio() === 'suspended' && window.moonbrook.page.frames;
    });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await page.evaluate(() => window.moonbrook.page.frames), away, 'no frames while hidden');
    await page.bringToFront();
    await until(page, 'frames and sound again in front', (frames) => !document.hidden &&
      window.moonbrook.page.frames > frames + 2 && window.moonbrook.audio() === 'running', away);
    await other.close();
    assert.equal(await page.evaluate(() => window.moonbrook.dump().state), 'Pause', 'the pause menu waits');
    step('hidden: paused and silent; shown: running again on the pause menu');

    // The profile: what the store held once its last flush reached IndexedDB.
    await until(page, 'the store copied to IndexedDB', () => window.moonbrook.page.stores > 0);
    const kept = after.settings;
    await page.reload({ waitUntil: 'load' });
    const again = await until(page, 'the map after a reload', mapShown, null, 60);
    assert.ok(Object.keys(kept).length > 0);
    for (const key of ['Lifes', 'Gems']) {
      if (key in kept) assert.deepEqual(again.settings[key], kept[key], `stored ${key} kept over a reload`);
    }
    assert.equal(again.lifes, playing.lifes, 'the life spent on level 1 stays spent');
    step(`reloaded: the profile kept (${again.lifes} lives, ${Object.keys(again.settings).length} settings)`);
    assert.deepEqual(errors, [], 'no script errors on the page');
    step('passed');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web test: FAILED: ${e.stack || e}`);
  process.exit(1);
});
