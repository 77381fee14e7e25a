// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Debian's chromium, or Debian's firefox-esr through WebDriver BiDi, both
// headless and driven by puppeteer-core (no browser is downloaded): the one
// way the page's tests and benchmark open a browser. FLYBY_BROWSER picks
// it: chromium (the default) or firefox.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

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

// The browser FLYBY_BROWSER names: its name, its settings and the program
// to run (undefined when it is not installed).
function chosen() {
  const name = process.env.FLYBY_BROWSER || 'chromium';
  const kind = browsers[name];
  if (!kind) throw new Error(`FLYBY_BROWSER=${name}: takes chromium or firefox`);
  return { name, kind, executablePath: process.env[kind.variable] || kind.executables.find((p) => fs.existsSync(p)) };
}

// What launch() needs and this machine lacks, as a sentence; null when
// nothing is missing. puppeteer-core is npm's, in tests/web/node_modules,
// so a fresh clone has none until tools/setup --web has run.
function missing() {
  try {
    require.resolve('puppeteer-core');
  } catch (e) {
    if (e.code !== 'MODULE_NOT_FOUND') throw e;
    return "not installed: npm's puppeteer-core in tests/web/node_modules (tools/setup --web installs it)";
  }
  const { name, executablePath } = chosen();
  return executablePath ? null : `not installed: ${name} (tools/setup --web installs it)`;
}

async function launch() {
  const { name, kind, executablePath } = chosen();
  if (!executablePath) throw new Error(`${name} is not installed (tools/setup --web installs it)`);
  // Loaded only here, so that missing() can say it is absent.
  const puppeteer = require('puppeteer-core');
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

module.exports = { launch, missing, returnKey };
