// The README's browser picture: level 1 in headless Chromium at a phone's size, cropped to the
// game's screen (the black bars around it left out).
//
//   bash tools/web.sh && (cd tests/web && npm ci) && node tools/web/shoot.js [OUT.png]
//   (default OUT: docs/screenshots/web.png)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const { serve } = require(path.join(root, 'tests', 'web', 'serve'));
const { launch, tapSteady } = require(path.join(root, 'tests', 'web', 'browser'));

const out = path.resolve(process.argv[2] || path.join(root, 'docs', 'screenshots', 'web.png'));
const kLogical = { w: 720, h: 1280 };

async function until(page, what, fn, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await page.evaluate(fn).catch(() => false)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function main() {
  const server = await serve(path.join(root, 'build', 'web'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'moonbrook-shot-'));
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.goto(server.url, { waitUntil: 'load' });
    await until(page, 'the map', () => window.moonbrook && window.moonbrook.page.started &&
      window.moonbrook.dump().state === 'Map' && window.moonbrook.dump().popups.length === 0);
    await tapSteady(page, 'level 1');
    await until(page, 'the level 1 popup', () => window.moonbrook.dump().popups.includes('MenuPlay'));
    await tapSteady(page, 'button CanvasGlobal/MenuPlay/Image/Play');
    await until(page, 'level 1 still', () => window.moonbrook.dump().state === 'Playing' &&
      window.moonbrook.moving() === '');
    await new Promise((r) => setTimeout(r, 1500)); // the level's opening sparkle fades
    const clip = await page.evaluate((logical) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const s = Math.min(r.width / logical.w, r.height / logical.h);
      return { x: r.left + (r.width - logical.w * s) / 2, y: r.top + (r.height - logical.h * s) / 2,
               width: logical.w * s, height: logical.h * s };
    }, kLogical);
    await page.screenshot({ path: out, clip });
    console.log(`web shot: ${path.relative(process.cwd(), out)} (${Math.round(clip.width * 2)} x ` +
                `${Math.round(clip.height * 2)})`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`web shot: ${e.stack || e}`);
  process.exit(1);
});
