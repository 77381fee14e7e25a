// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The browser page in headless chromium (or firefox-esr, with
// FLYBY_BROWSER=firefox), served from 127.0.0.1: its canvas
// against the native build's frame for the same clock, the keys that end
// the run and those that do not, full screen, the run-time error report
// drawn in Unifont glyphs and its prompt, a bad query, a run again after
// the end, and the text read as a command line, as long as one could be.
// Environment: FLYBY_PAGE_DIR (the built page), FLYBY_FRAME_DUMP (a native
// build's tests/frame_dump program).
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { serve } = require('./serve.js');
const { launch, missing, returnKey } = require('./browser.js');

// Without puppeteer-core or the browser the test is skipped, saying which
// is missing: 77 is the status CTest takes as a skip (SKIP_RETURN_CODE).
const absent = missing();
if (absent) {
  console.log(`SKIP: ${absent}`);
  process.exit(77);
}

const pageDir = process.env.FLYBY_PAGE_DIR;
const frameDump = process.env.FLYBY_FRAME_DUMP;
const fontFile = '/usr/share/unifont/unifont_jp.hex';
const width = 640, height = 400;

let served, browser;

before(async () => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'index.html')), `no page in FLYBY_PAGE_DIR (${pageDir})`);
  served = await serve(pageDir);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (served) served.server.close();
});

async function openPage(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1300, height: 900 });
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('requestfailed', (r) => problems.push('failed to load ' + r.url()));
  await page.goto(served.origin + '/' + query);
  page.problems = problems;
  return page;
}

function pageState(page) {
  return page.evaluate(() => Object.assign({}, document.getElementById('flyby').dataset));
}

async function waitFor(page, condition, what, timeout = 20000, ...args) {
  try {
    await page.waitForFunction(condition, { timeout, polling: 20 }, ...args);
  } catch (e) {
    throw new Error(`${what}: not so after ${timeout} ms; the page says ${JSON.stringify(await pageState(page))}`);
  }
}

// The canvas's pixels as RGB, three bytes a pixel.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// The native frame for the clock after so many frames, RGB.
function referenceFrame(clock, frames, text) {
  assert.ok(frameDump && fs.existsSync(frameDump), `no frame_dump in FLYBY_FRAME_DUMP (${frameDump}): build natively first`);
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'flyby-web-')), 'frame.ppm');
  execFileSync(frameDump, [clock, String(frames), out, text]);
  const ppm = fs.readFileSync(out);
  fs.rmSync(path.dirname(out), { recursive: true });
  const header = `P6\n${width} ${height}\n255\n`;
  assert.equal(ppm.subarray(0, header.length).toString('latin1'), header);
  return ppm.subarray(header.length);
}

// The canvas and the frame count it shows, read between two frames (which
// the page must leave time for).
async function steadyCanvas(page) {
  for (let attempt = 0; attempt < 20; ++attempt) {
    const frames = Number((await pageState(page)).frames);
    const pixels = await canvasRgb(page);
    if (Number((await pageState(page)).frames) === frames) return { frames, pixels };
  }
  throw new Error('the frames come too fast to read one whole');
}

function pixelsUnlike(a, b) {
  let unlike = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++unlike;
  return unlike;
}

test('the canvas is the native frame for the clock, and a key ends the run with status 0', async () => {
  const page = await openPage('?clock=12:34:56&text=100000');
  // 100000 idle passes a frame: two seconds each, time enough to read one.
  for (const wanted of [1, 2]) {
    await waitFor(page, (n) => Number(document.getElementById('flyby').dataset.frames) >= n, `frame ${wanted}`,
                  20000, wanted);
    const { frames, pixels } = await steadyCanvas(page);
    assert.equal(pixelsUnlike(pixels, referenceFrame('12:34:56', frames, '100000')), 0, `frame ${frames} differs`);
  }

  const shown = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  assert.deepEqual([shown.width, shown.height], [1280, 800], 'the largest whole scale that fits 1300x900');

  await page.keyboard.press('a');
  await waitFor(page, () => document.getElementById('flyby').dataset.state === 'ended', 'the run ended');
  const end = await pageState(page);
  assert.equal(end.status, '0');
  assert.match(await page.$eval('#message', (m) => m.textContent), /status 0/);

  await page.mouse.click(650, 450);
  await waitFor(page, () => document.getElementById('flyby').dataset.state === 'running', 'a click runs it again');
  assert.equal((await pageState(page)).status, undefined);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('Shift, Ctrl and Alt alone do not end the run', async () => {
  const page = await openPage('?clock=12:34:56');
  await waitFor(page, () => Number(document.getElementById('flyby').dataset.frames) >= 5, 'frames shown');
  for (const key of ['Shift', 'Control', 'Alt']) await page.keyboard.press(key);
  const pressedAt = Number((await pageState(page)).frames);
  await waitFor(page, (n) => Number(document.getElementById('flyby').dataset.frames) >= n + 30,
                'thirty more frames', 20000, pressedAt);
  assert.equal((await pageState(page)).state, 'running');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('Alt+Enter and a double click toggle full screen, and the run goes on', async () => {
  const page = await openPage('?clock=12:34:56');
  await waitFor(page, () => Number(document.getElementById('flyby').dataset.frames) >= 5, 'frames shown');
  await page.keyboard.down('Alt');
  await page.keyboard.press(returnKey());
  await page.keyboard.up('Alt');
  await waitFor(page, () => document.fullscreenElement !== null, 'full screen after Alt+Enter');
  await page.mouse.click(650, 450, { count: 2 });
  await waitFor(page, () => document.fullscreenElement === null, 'a window again after a double click');
  await page.mouse.click(650, 450, { count: 2 });
  await waitFor(page, () => document.fullscreenElement !== null, 'full screen after a double click');
  assert.equal((await pageState(page)).state, 'running', 'GRPH+RETURN is no key to the key test');
  assert.deepEqual(page.problems, []);
  await page.close();
});

// Unifont's glyph of a character: width and the sixteen rows' bits.
const unifont = new Map();
function glyphOf(character) {
  if (unifont.size === 0)
    for (const line of fs.readFileSync(fontFile, 'ascii').split('\n')) {
      const [code, digits] = line.split(':');
      if (digits) unifont.set(parseInt(code, 16), digits.trim());
    }
  const digits = unifont.get(character.codePointAt(0));
  assert.ok(digits, `Unifont has ${character}`);
  const glyphWidth = digits.length === 32 ? 8 : 16;
  const rows = [];
  for (let r = 0; r < 16; ++r) rows.push(parseInt(digits.substr(r * glyphWidth / 4, glyphWidth / 4), 16));
  return { width: glyphWidth, rows };
}

// Whether the text cell at (row, column) shows the glyph, white on black.
function cellShows(rgb, row, column, glyph) {
  for (let y = 0; y < 16; ++y)
    for (let x = 0; x < glyph.width; ++x) {
      const lit = (glyph.rows[y] >> (glyph.width - 1 - x)) & 1;
      const at = ((row * 16 + y) * width + column * 8 + x) * 3;
      const expected = lit ? 255 : 0;
      if (rgb[at] !== expected || rgb[at + 1] !== expected || rgb[at + 2] !== expected) return false;
    }
  return true;
}

// Checks a line of text at the row; `unknown` characters ('?') stand for
// cells read instead: gives what they show, from `alphabet`.
function readLine(rgb, row, text, alphabet) {
  let column = 0;
  let read = '';
  for (const character of text) {
    if (character === '?') {
      const shown = [...alphabet].find((c) => cellShows(rgb, row, column, glyphOf(c)));
      assert.ok(shown, `row ${row} column ${column} shows one of ${alphabet}`);
      read += shown;
      column += 1;
      continue;
    }
    const glyph = glyphOf(character);
    assert.ok(cellShows(rgb, row, column, glyph), `row ${row} column ${column} shows ${character}`);
    column += glyph.width / 8;
  }
  return { read, columns: column };
}

test('a run-time error is reported on the canvas in Unifont glyphs, and a key ends it with status 6', async () => {
  const page = await openPage('?text=1E39');
  await waitFor(page, () => document.getElementById('flyby').dataset.state === 'prompt', 'the prompt waits');
  const rgb = await canvasRgb(page);
  const lines = [
    [1, '計算結果がオーバーフローしました(ERR=6)'],
    [2, 'module=FLYBY    at address ????:????'],
    [4, '何かキーを押してください'],
  ];
  let address = '';
  const written = new Set();
  for (const [row, text] of lines) {
    const { read, columns } = readLine(rgb, row, text, '0123456789ABCDEF');
    address += read;
    for (let c = 0; c < columns; ++c) written.add(`${row},${c}`);
  }
  assert.match(address, /^[0-9A-F]{8}$/);
  // Nothing else is on the screen.
  for (let row = 0; row < 25; ++row)
    for (let column = 0; column < 80; ++column)
      if (!written.has(`${row},${column}`))
        assert.ok(cellShows(rgb, row, column, glyphOf(' ')), `row ${row} column ${column} is blank`);

  await page.keyboard.press('x');
  await waitFor(page, () => document.getElementById('flyby').dataset.state === 'ended', 'the report ended');
  assert.equal((await pageState(page)).status, '6');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a bad query value is a clear error, and nothing runs', async () => {
  for (const query of ['?clock=25:00:00', '?colours=4', '?clock=' + '1'.repeat(300000)]) {
    const page = await openPage(query);
    await waitFor(page, () => document.getElementById('flyby').dataset.state === 'error',
                  `${query.slice(0, 20)} (${query.length} characters) refused`);
    const state = await pageState(page);
    assert.equal(state.status, '64');
    assert.equal(state.frames, '0');
    assert.match(await page.$eval('#message', (m) => m.textContent), query.startsWith('?clock') ? /\?clock=/ : /\?colours=/);
    await page.close();
  }
});

test('a text as long as an MS-DOS command line runs; a longer one, however long, is refused in words', async () => {
  const fullWidthA = '\uFF21';  // two bytes on the PC-9801
  const refused = { state: 'error', status: '64', frames: '0', says: true };
  const cases = [
    { text: '5' + 'A'.repeat(125), wanted: { state: 'running', says: false } },
    { text: '5' + 'A'.repeat(126), wanted: refused },
    { text: fullWidthA.repeat(63), wanted: { state: 'running', says: false } },
    { text: fullWidthA.repeat(64), wanted: refused },
    { text: '9'.repeat(256 * 1024), wanted: refused },
    // Beyond what the module's stack could take, and still an address
    // Firefox opens (it refuses one over 1 MiB outright).
    { text: 'A'.repeat(1000 * 1000), wanted: refused },
  ];
  const seen = [], wanted = [];
  for (const c of cases) {
    const page = await openPage('?clock=12:34:56&text=' + encodeURIComponent(c.text));
    // Three frames shown, or the run over: either way the page has decided.
    await page.waitForFunction(() => {
      const d = document.getElementById('flyby').dataset;
      return Number(d.frames) >= 3 || d.state === 'error' || d.state === 'ended';
    }, { timeout: 20000, polling: 20 }).catch(() => {});
    const state = await pageState(page);
    const message = await page.$eval('#message', (m) => m.textContent);
    const got = { state: state.state, says: /\?text= takes at most 126 characters/.test(message) };
    if (c.wanted.status) Object.assign(got, { status: state.status, frames: state.frames });
    const what = `${c.text.length} characters from U+${c.text.codePointAt(0).toString(16)}`;
    seen.push({ what, ...got, problems: page.problems });
    wanted.push({ what, ...c.wanted, problems: [] });
    await page.close();
  }
  assert.deepEqual(seen, wanted);
});

test('the text is read as a command line: leading spaces go, and a minus after them reverses the spin', async () => {
  const page = await openPage('?clock=12:34:56&text=' + encodeURIComponent('  -100000'));
  await waitFor(page, () => Number(document.getElementById('flyby').dataset.frames) >= 1, 'a frame shown');
  const { frames, pixels } = await steadyCanvas(page);
  assert.equal(pixelsUnlike(pixels, referenceFrame('12:34:56', frames, '-100000')), 0, `frame ${frames} differs`);
  assert.deepEqual(page.problems, []);
  await page.close();
});
