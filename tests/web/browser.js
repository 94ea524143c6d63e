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
    // WebGL drawn by SwiftShader: the same picture with or without a GPU.
    '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    ...extraArgs,
  ];
  // Chromium's sandbox cannot start as root; it is kept for everyone else.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
}

module.exports = { launch };
