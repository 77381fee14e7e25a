// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The browser page's costs, measured in headless chromium with the
// Performance API: main-thread time per frame while the animation runs with
// no delay (one frame every refresh, its busiest), against an empty
// requestAnimationFrame loop in the same page once the run has ended.
// Goal: at most 1 ms more per frame.
// Usage: node bench/web_perf.js PAGE-DIR [SECONDS]
'use strict';
const path = require('path');
const { serve } = require(path.join(__dirname, '../tests/web/serve.js'));
const { launch } = require(path.join(__dirname, '../tests/web/browser.js'));

const pageDir = process.argv[2];
const seconds = Number(process.argv[3] || 5);
if (!pageDir) {
  console.error('usage: node bench/web_perf.js PAGE-DIR [SECONDS]');
  process.exit(64);
}

// Installed before the page's scripts: every animation-frame callback's
// duration, under the name of the loop it belongs to.
function instrument() {
  const original = window.requestAnimationFrame.bind(window);
  window.__frameTimes = { flyby: [], empty: [] };
  window.__loop = 'flyby';
  window.requestAnimationFrame = (callback) => original((now) => {
    const loop = window.__loop;
    const start = performance.now();
    callback(now);
    window.__frameTimes[loop].push(performance.now() - start);
  });
  window.__emptyLoop = () => {
    window.__loop = 'empty';
    const tick = () => { if (window.__loop === 'empty') window.requestAnimationFrame(tick); };
    window.requestAnimationFrame(tick);
  };
}

function summary(times) {
  const sorted = times.slice().sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  return { frames: times.length, meanMs: mean, p95Ms: sorted[Math.floor(0.95 * (sorted.length - 1))] };
}

// Main-thread task time (scripts, style, layout, paint) over a phase.
async function taskSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function phase(page, session, loop) {
  await page.evaluate((name) => { window.__frameTimes[name].length = 0; }, loop);
  const taskStart = await taskSeconds(session);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const taskEnd = await taskSeconds(session);
  const times = await page.evaluate((name) => window.__frameTimes[name].slice(), loop);
  const s = summary(times);
  s.taskMsPerFrame = ((taskEnd - taskStart) * 1000) / s.frames;
  return s;
}

(async () => {
  const { server, origin } = await serve(pageDir);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1300, height: 900 });
    await page.evaluateOnNewDocument(instrument);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    await page.goto(origin + '/?clock=12:34:56');
    await page.waitForFunction(() => Number(document.getElementById('flyby').dataset.frames) > 30);
    const flyby = await phase(page, session, 'flyby');
    await page.keyboard.press('a');
    await page.waitForFunction(() => document.getElementById('flyby').dataset.state === 'ended');
    await page.evaluate(() => window.__emptyLoop());
    const empty = await phase(page, session, 'empty');
    const row = (name, s) =>
      console.log(`${name.padEnd(12)} ${String(s.frames).padStart(6)} frames  callback mean ${s.meanMs.toFixed(3)} ms` +
                  `  p95 ${s.p95Ms.toFixed(3)} ms  main-thread ${s.taskMsPerFrame.toFixed(3)} ms/frame`);
    row('flyby', flyby);
    row('empty loop', empty);
    const more = flyby.taskMsPerFrame - empty.taskMsPerFrame;
    console.log(`flyby costs ${more.toFixed(3)} ms more main-thread time per frame (goal: at most 1 ms)`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
