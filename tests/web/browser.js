// Headless Chromium for the web tests and measurements: a fresh profile, nothing fetched from
// the network behind the test's back, WebGL on the CPU (SwiftShader) so no GPU is needed.
'use strict';

const puppeteer = require('puppeteer-core');

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (require('node:fs').existsSync(p)) return p;
  }
  throw new Error('no Chromium found (install Debian\'s chromium, or set CHROMIUM)');
}

function launch(profileDir, extraArgs = []) {
  const args = [
    '--headless=new', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-default-apps', '--disable-extensions', '--mute-audio',
    `--user-data-dir=${profileDir}`,
    // WebGL drawn by SwiftShader: the same picture with or without a GPU. The page is composited
    // through it too (no --disable-gpu): the software compositor would read the whole canvas
    // back to the CPU every frame.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    ...extraArgs,
  ];
  // Chromium's sandbox cannot start as root; it is kept for everyone else.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
}

// Taps what `locate` names once it holds still (a popup slides in before its buttons take taps).
async function tapSteady(page, what, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    const p = await page.evaluate((w) => window.moonbrook.locate(w), what);
    if (!p.error && last && Math.abs(p.x - last.x) < 0.5 && Math.abs(p.y - last.y) < 0.5) {
      await page.touchscreen.tap(p.x, p.y);
      return p;
    }
    last = p.error ? null : p;
    await new Promise((r) => setTimeout(r, 150));
  }
  throw new Error(`${what} never held still on screen`);
}

// What draws the page's WebGL, as the browser names it (SwiftShader's name when all is well).
function webglRenderer(page) {
  return page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : 'no WebGL';
  });
}

module.exports = { launch, tapSteady, webglRenderer };
