// The page around the game: loads the program and the packed assets with a progress bar, mounts the save
// folder on the browser's persistent storage before the game starts, syncs it after every saved value,
// turns the back gesture into the game's back key, opens store pages in a new tab and says goodbye when the
// game ends. window.furbellia is the hook tests and tools read (the trace, the save's timings).
(function () {
  'use strict';

  // Written by tools/web/assemble.sh: the byte size of each file, for the progress bar where a server sends
  // no length.
  var SIZES = /*SIZES*/ {};

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('progress-fill');
  var bar = document.getElementById('progress');
  var loadingText = document.getElementById('loading-text');
  var goodbye = document.getElementById('goodbye');

  var traceListeners = [];
  var hook = {
    /** Every trace line the game wrote, parsed (one object per event). */
    trace: [],
    onTrace: function (fn) { traceListeners.push(fn); },
    /** Milliseconds from a saved value to its being in IndexedDB, one per sync. */
    saveDelays: [],
    /** True while a saved value is not yet in IndexedDB. */
    savePending: function () { return syncing || pendingSince !== null; },
    /** Frames the game has stepped; a driver may hold it at a frame to hand it input there. */
    frame: function () { return Module._furbellia_frame ? Module._furbellia_frame() : 0; },
    holdAt: function (frame) { Module._furbellia_hold_at(frame); },
    /** The input played so far, as a script that replays headless (the runner's --script). */
    recording: function () {
      try { return Module.FS.readFile('/recording.txt', { encoding: 'utf8' }); } catch (e) { return ''; }
    },
    /** For each drawn frame: when it ended (ms since the page opened) and what it cost the game (ms). */
    frames: [],
    savedValue: function (key, fallback) {
      return Module.ccall('furbellia_saved_value', 'number', ['string', 'number'], [key, fallback]);
    },
    parseScript: function (text) {
      return JSON.parse(Module.ccall('furbellia_parse_script', 'string', ['string'], [text]));
    },
    speed: function (s) { Module._furbellia_speed(s); },
    ended: null,
    started: false,
    firstFrameAt: null,
    opened: []
  };
  window.furbellia = hook;

  // --- the save: IndexedDB through emscripten's IDBFS, synced after each saved value ----------------------
  var syncing = false;
  var pendingSince = null; // when the oldest value not yet synced was saved
  function syncSave() {
    syncing = true;
    var since = pendingSince;
    pendingSince = null;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('furbellia: the save could not be written to the browser storage', err);
      else hook.saveDelays.push(performance.now() - since);
      // Values saved while this sync ran go in the next one (two syncs at once would race).
      if (pendingSince !== null) syncSave();
    });
  }
  function saved() {
    if (saveHold === 0) return; // (the game never asks then; a copy would overwrite the other tab's save)
    if (pendingSince === null) pendingSince = performance.now();
    if (!syncing) syncSave();
  }
  // Only one tab of the game saves: the first takes an exclusive Web Lock for as long as the page lives (the
  // browser lets it go when the tab is closed or crashes, so a lost tab never locks the child out). A second
  // tab reads the saved values and plays in memory, saving nothing; otherwise the later copy to IndexedDB
  // would win and the other tab's coins be lost.
  var saveHold = -1; // 1 held, 0 another tab holds it, -1 no Web Locks in this browser
  function holdSave(then) {
    if (!navigator.locks || !navigator.locks.request) {
      then();
      return;
    }
    navigator.locks.request('furbellia-save', { mode: 'exclusive', ifAvailable: true }, function (lock) {
      saveHold = lock ? 1 : 0;
      then();
      // Held until the page goes.
      return lock ? new Promise(function () {}) : undefined;
    }).catch(function (err) {
      console.warn('furbellia: the save\'s lock could not be asked for', err);
      then();
    });
  }
  function mountSave() {
    var FS = Module.FS;
    FS.mkdir('/save');
    FS.mount(FS.filesystems.IDBFS, {}, '/save');
    Module.addRunDependency('furbellia-save');
    holdSave(function () {
      FS.syncfs(true, function (err) {
        if (err) console.warn('furbellia: the saved game could not be read; starting afresh', err);
        Module.removeRunDependency('furbellia-save');
      });
    });
  }

  // --- the back key: Escape, and the back gesture through a history entry ---------------------------------
  var armed = false;
  function armBack() {
    // Pushed on a touch, not at load: browsers may skip entries a page added without the user's touch.
    if (armed) return;
    armed = true;
    history.pushState({ furbellia: true }, '');
  }
  window.addEventListener('popstate', function () {
    if (!armed || hook.ended !== null) return;
    armed = false;
    if (Module._furbellia_back) Module._furbellia_back();
    armBack();
  });
  // Escape is the back key too (SDL hears no keys: the browser keeps its shortcuts).
  window.addEventListener('keydown', function (event) {
    if (event.key !== 'Escape' || event.repeat || hook.ended !== null) return;
    event.preventDefault();
    if (Module._furbellia_back) Module._furbellia_back();
  });
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, armBack, { capture: true, passive: true });
  });

  // --- sound: browsers start Web Audio only from a user's gesture. SDL asks once, on the first touchstart,
  // mousedown or keydown, but a touch counts as a gesture only when it ends (and Escape never does): asked on
  // every gesture until it plays, the sound starts with the first touch.
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      var context = Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state === 'suspended') context.resume().catch(function () {});
    }, { capture: true, passive: true });
  });

  // A hidden tab plays no sound (the host asks, as the game goes to the background). A suspended context stops
  // SDL's mixing too, so the music is neither restarted nor moved on: shown again, it goes on from where it
  // was. Only a context suspended here is resumed: one still waiting for the first touch keeps waiting.
  var soundPaused = false;
  function pauseSound(paused) {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (paused && context.state === 'running') {
      soundPaused = true;
      context.suspend().catch(function () {});
    } else if (!paused && soundPaused) {
      soundPaused = false;
      context.resume().catch(function () {});
    }
  }

  function showGoodbye(status) {
    hook.ended = status;
    canvas.hidden = true;
    goodbye.hidden = false;
    document.getElementById('play-again').focus();
  }
  document.getElementById('play-again').addEventListener('click', function () {
    location.replace(location.pathname + location.search);
  });

  function setProgress(done, total) {
    var pct = total > 0 ? Math.min(100, Math.floor(done * 100 / total)) : 0;
    fill.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', String(pct));
  }

  // --- loading: the program and the assets, fetched with their progress ------------------------------------
  var files = ['furbellia.wasm', 'furbellia.data'];
  var received = {};
  var totals = {};
  function update() {
    var done = 0, total = 0;
    files.forEach(function (f) { done += received[f] || 0; total += totals[f] || SIZES[f] || 0; });
    setProgress(done, total);
  }
  function fetchWithProgress(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      var length = Number(response.headers.get('Content-Length')) || SIZES[name] || 0;
      totals[name] = length;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(got);
            var at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            return out.buffer;
          }
          chunks.push(r.value);
          got += r.value.length;
          received[name] = got;
          update();
          return pump();
        });
      }
      return pump();
    });
  }

  // ?seed=N repeats a game's random choices (tests; the runner's --seed replays it headless).
  var seedParam = new URLSearchParams(location.search).get('seed');
  var Module = {
    canvas: canvas,
    furbelliaSeed: seedParam !== null && /^\d{1,15}$/.test(seedParam) ? Number(seedParam) : undefined,
    preRun: [mountSave],
    print: function (text) { console.log(text); },
    // The game's log lines (its own diagnostics) go to stderr: shown, but not as errors.
    printErr: function (text) { console.warn(text); },
    furbelliaTrace: function (line) {
      var event;
      try { event = JSON.parse(line); } catch (e) { return; }
      hook.trace.push(event);
      traceListeners.forEach(function (fn) { fn(event); });
    },
    furbelliaSaved: saved,
    furbelliaSaveHold: function () { return saveHold; },
    furbelliaPauseSound: pauseSound,
    furbelliaOpen: function (url) {
      hook.opened.push(url);
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    furbelliaEnded: showGoodbye,
    furbelliaFailed: function () {
      loading.hidden = false;
      loadingText.textContent = 'This browser cannot run the game (no WebGL).';
    },
    onRuntimeInitialized: function () {
      hook.started = true;
      loading.hidden = true;
    },
    furbelliaFirstFrame: function () { hook.firstFrameAt = performance.now(); },
    furbelliaFrameTime: function (ms) { hook.frames.push([performance.now(), ms]); },
    locateFile: function (path) { return path; }
  };
  window.Module = Module;

  Promise.all(files.map(fetchWithProgress)).then(function (buffers) {
    Module.wasmBinary = buffers[0];
    var data = buffers[1];
    Module.getPreloadedPackage = function () { return data; };
    var script = document.createElement('script');
    script.src = 'furbellia.js';
    script.onerror = function () { loadingText.textContent = 'The game could not be loaded.'; };
    document.body.appendChild(script);
  }).catch(function (err) {
    loadingText.textContent = 'The game could not be loaded. Check the connection and reload.';
    console.warn('furbellia: loading failed', err);
  });

  // Once loaded, every file is kept for playing offline.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('furbellia: no offline copy', err);
      });
    });
  }
})();
