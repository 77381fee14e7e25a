// Debian's chromium, or Debian's firefox-esr through WebDriver BiDi, both
// headless and driven by puppeteer-core (no browser is downloaded): the one
// way the page's tests and benchmark open a browser. FLYBY_BROWSER picks
// it: chromium (the default) or firefox.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const browsers = {
  chromium: {
    variable: 'FLYBY_CHROMIUM',
    executables: ['/usr/bin/chromium', '/usr/lib/chromium/chromium'],
    options(asRoot) {
      // Chromium's sandbox refuses to run as root; the page is our own,
      // served from this machine.
      return { args: (asRoot ? ['--no-sandbox'] : []).concat(['--window-size=1300,900']) };
    },
  },
  firefox: {
    variable: 'FLYBY_FIREFOX',
    executables: ['/usr/bin/firefox-esr', '/usr/lib/firefox-esr/firefox-esr', '/usr/bin/firefox'],
    options() {
      // Firefox refuses to start as root with a HOME that is another
      // user's, and writes there besides its profile: a HOME of its own.
      const home = fs.mkdtempSync(path.join(os.tmpdir(), 'flyby-firefox-'));
      return {
        browser: 'firefox',
        args: ['--width=1300', '--height=900'],
        env: Object.assign({}, process.env, { HOME: home }),
        home,
      };
    },
  },
};

async function launch() {
  const name = process.env.FLYBY_BROWSER || 'chromium';
  const kind = browsers[name];
  if (!kind) throw new Error(`FLYBY_BROWSER=${name}: takes chromium or firefox`);
  const executablePath = process.env[kind.variable] || kind.executables.find((p) => fs.existsSync(p));
  if (!executablePath) throw new Error(`${name} is not installed (tools/setup --web installs it)`);
  const { home, ...options } = kind.options(process.getuid && process.getuid() === 0);
  const browser = await puppeteer.launch({ executablePath, headless: true, ...options });
  if (home) browser.once('disconnected', () => fs.rmSync(home, { recursive: true, force: true }));
  return browser;
}

// The name to press for the main keyboard's Return key. Over WebDriver BiDi
// puppeteer sends 'Enter' as WebDriver's keypad Enter (U+E007: code
// NumpadEnter); U+E006 is Return itself. Chromium takes the name.
function returnKey() {
  return (process.env.FLYBY_BROWSER || 'chromium') === 'firefox' ? '\uE006' : 'Enter';
}

module.exports = { launch, returnKey };
