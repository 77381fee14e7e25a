// Debian's chromium, headless, driven by puppeteer-core: the one way the
// page's tests and benchmark open it.
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const executables = ['/usr/bin/chromium', '/usr/lib/chromium/chromium'];

async function launch() {
  const executablePath = process.env.FLYBY_CHROMIUM || executables.find((p) => fs.existsSync(p));
  if (!executablePath) throw new Error('chromium is not installed (tools/setup --web installs it)');
  // Chromium's sandbox refuses to run as root; the page is our own, served
  // from this machine.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return puppeteer.launch({ executablePath, headless: true, args: args.concat(['--window-size=1300,900']) });
}

module.exports = { launch };
