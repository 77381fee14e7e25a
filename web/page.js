// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The page's side of flyby: the canvas at the largest whole scale that fits,
// the keys, full screen, and the animation-frame loop that steps the
// program. Appended to flyby.js when it is built (emcc --post-js), so it
// shares the module's scope: HEAPU8, HEAP32, ccall and the exported _flyby_*
// functions.
(function () {
  'use strict';
  var width = 640, height = 400;
  var root = document.getElementById('flyby');
  var canvas = document.getElementById('screen');
  var message = document.getElementById('message');
  var context = canvas.getContext('2d', { alpha: false });
  var query = new URLSearchParams(window.location.search);
  var picture = null;
  var state = 'loading';

  var phaseNames = ['running', 'prompt', 'ended'];
  var shiftBit = 1, ctrlBit = 2, altBit = 4, altGraphBit = 8;
  var strokeTaken = 1, togglesFullScreen = 2;
  var longestSetting = 32;  // longer than any good ?clock= or ?colours=

  function setState(next) {
    if (state === next) return;
    state = next;
    root.dataset.state = next;
  }

  function start() {
    // The strings go over on the module's stack, where a long one would
    // not fit: no more than the module can take, and a character past it
    // so that it tells a text too long.
    var text = (query.get('text') || '').slice(0, _flyby_longest_text() + 1);
    var result = ccall('flyby_start', 'number', ['string', 'string', 'string'],
                       [text, (query.get('clock') || '').slice(0, longestSetting),
                        (query.get('colours') || '').slice(0, longestSetting)]);
    delete root.dataset.status;
    root.dataset.frames = '0';
    if (result !== 0) {
      root.dataset.status = String(result);
      message.textContent = 'flyby cannot start: ' + UTF8ToString(_flyby_message()) + '.';
      setState('error');
      return;
    }
    picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, _flyby_pixels(), width * height * 4), width, height);
    message.textContent = '';
    setState('running');
    window.requestAnimationFrame(tick);
  }

  function draw() {
    var box = _flyby_changed_box() >> 2;
    if (HEAP32[box + 2] > 0)
      context.putImageData(picture, 0, 0, HEAP32[box], HEAP32[box + 1], HEAP32[box + 2], HEAP32[box + 3]);
  }

  function tick(now) {
    var phase = phaseNames[_flyby_advance(now)];
    draw();
    var frames = String(_flyby_frames());
    if (root.dataset.frames !== frames) root.dataset.frames = frames;
    if (phase === 'ended') {
      var status = _flyby_status();
      root.dataset.status = String(status);
      message.textContent = 'flyby ended with status ' + status + '. Press a key or click to run it again.';
    } else {
      window.requestAnimationFrame(tick);
    }
    setState(phase);
  }

  // The largest whole scale of the real pixels that fits; a window smaller
  // than the screen shows it shrunk to fit.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var scale = Math.floor(Math.min(window.innerWidth * ratio / width, window.innerHeight * ratio / height));
    var cssScale = scale >= 1 ? scale / ratio : Math.min(window.innerWidth / width, window.innerHeight / height);
    canvas.style.width = width * cssScale + 'px';
    canvas.style.height = height * cssScale + 'px';
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (root.requestFullscreen) root.requestFullscreen().catch(function () {});
  }

  function modifierBits(event) {
    return (event.shiftKey ? shiftBit : 0) | (event.ctrlKey ? ctrlBit : 0) | (event.altKey ? altBit : 0) |
           (event.getModifierState && event.getModifierState('AltGraph') ? altGraphBit : 0);
  }

  function keyDown(event) {
    if (state === 'loading' || state === 'error' || event.isComposing) return;
    var taken = ccall('flyby_key', 'number', ['string', 'string', 'number'], [event.key, event.code, modifierBits(event)]);
    if (taken & togglesFullScreen) toggleFullScreen();
    if (taken) event.preventDefault();
    // At the end a key runs the program again: a new press, not the held
    // key's repeats, and not the full-screen toggle.
    if (state === 'ended' && (taken & strokeTaken) && !(taken & togglesFullScreen) && !event.repeat) start();
  }

  function runtimeReady() {
    fit();
    window.addEventListener('resize', fit);
    window.addEventListener('keydown', keyDown);
    root.addEventListener('click', function () { if (state === 'ended') start(); });
    root.addEventListener('dblclick', toggleFullScreen);
    start();
  }

  if (runtimeInitialized) runtimeReady();
  else Module.onRuntimeInitialized = runtimeReady;
})();
