// The page around the game: loads the program and the first screens' assets with a progress bar and the
// rest while the child plays (the game waits where it would read a file not yet in), keeps every file for
// playing offline, mounts the save folder on the browser's persistent storage before the game starts, syncs
// it after every saved value, turns the back gesture into the game's back key, opens store pages in a new tab
// and says goodbye when the game ends. window.furbellia is the hook tests and tools read (the trace, the save's timings).
(function () {
  'use strict';

  // Written by tools/web/assemble.sh: the byte size of each file, for the progress bar (a server's length is
  // the compressed one when it compresses, while the page counts the bytes it has unpacked); the packs of
  // assets in the order they are fetched (tools/web/packs.txt: when the game needs each, and where each of its
  // files lies in it); the build's version, which names the offline copy.
  var SIZES = /*SIZES*/ {};
  var PACKS = /*PACKS*/ [];
  var VERSION = /*VERSION*/ 'dev';

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('progress-fill');
  var bar = document.getElementById('progress');
  var loadingText = document.getElementById('loading-text');
  var goodbye = document.getElementById('goodbye');
  var note = document.getElementById('save-note');
  var turn = document.getElementById('turn');

  // What tests and tools read is kept whole only when the page's address asks for it (?keep=trace,frames,
  // recording,saves or ?keep=all); otherwise the page keeps the latest few, so a child's game, played for hours,
  // holds no growing record.
  var keepParam = new URLSearchParams(location.search).get('keep');
  var kept = (keepParam || '').split(',');
  function keeps(what) { return kept.indexOf(what) >= 0 || kept.indexOf('all') >= 0; }
  var LATEST = { trace: 2000, frames: 3600, saves: 1000 };
  /** Appends to a list kept whole when asked for, else to the latest LATEST[what] or a few more. */
  function record(list, what, value) {
    list.push(value);
    if (!keeps(what) && list.length >= 2 * LATEST[what]) list.splice(0, list.length - LATEST[what]);
  }

  var traceListeners = [];
  var hook = {
    /** The trace lines the game wrote, parsed (one object per event): all of them with ?keep=trace. */
    trace: [],
    onTrace: function (fn) { traceListeners.push(fn); },
    /** Milliseconds from a saved value to its being in IndexedDB, one per sync (all with ?keep=saves). */
    saveDelays: [],
    /** True while a saved value is not yet in IndexedDB. */
    savePending: function () { return syncing || pendingSince !== null; },
    /** Frames the game has stepped; a driver may hold it at a frame to hand it input there. */
    frame: function () { return Module._engine_frame ? Module._engine_frame() : 0; },
    holdAt: function (frame) { Module._engine_hold_at(frame); },
    /** The input played so far, as a script that replays headless (the runner's --script); only with
     * ?keep=recording. */
    recording: function () {
      try { return Module.FS.readFile('/recording.txt', { encoding: 'utf8' }); } catch (e) { return ''; }
    },
    /** For each drawn frame: when it ended (ms since the page opened) and what it cost the game (ms); the
     * last minute's, all with ?keep=frames. */
    frames: [],
    savedValue: function (key, fallback) {
      return Module.ccall('engine_saved_value', 'number', ['string', 'number'], [key, fallback]);
    },
    parseScript: function (text) {
      return JSON.parse(Module.ccall('engine_parse_script', 'string', ['string'], [text]));
    },
    speed: function (s) { Module._engine_speed(s); },
    /** What the note for a grown-up says: why the page does not save ('otherTab', 'handedOver', 'failed'),
     * or that it saves at risk ('insecure': plain http); null when there is nothing to say. */
    saveNote: null,
    /** How many times the browser took the WebGL context away. */
    contextLosses: 0,
    /** Whether the browser keeps the save's storage for good, once asked (null before). */
    persistent: null,
    ended: null,
    started: false,
    firstFrameAt: null,
    /** When each file came (ms since the page opened), and how long the game stood still waiting for one. */
    loadedAt: {},
    waitedMs: 0,
    waitingForAssets: function () { return waitingSince !== null; },
    opened: []
  };
  window.furbellia = hook;

  // --- the save: IndexedDB through emscripten's IDBFS, synced after each saved value ----------------------
  var syncing = false;
  var pendingSince = null; // when the oldest value not yet synced was saved
  var whenSynced = []; // called once nothing waits to be copied
  var firstTouchAt = null;
  var persistAsked = false;
  function syncSave() {
    syncing = true;
    var since = pendingSince;
    pendingSince = null;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('furbellia: the save could not be written to the browser storage', err);
        showNote('failed');
      } else {
        record(hook.saveDelays, 'saves', performance.now() - since);
        if (firstTouchAt !== null && since >= firstTouchAt) askToPersist();
      }
      // Values saved while this sync ran go in the next one (two syncs at once would race); none once another
      // tab has the save.
      if (pendingSince !== null && saveHold !== 0) {
        syncSave();
      } else {
        var then = whenSynced;
        whenSynced = [];
        then.forEach(function (fn) { fn(); });
      }
    });
  }
  function saved() {
    if (saveHold === 0) return; // (the game never asks then; a copy would overwrite the other tab's save)
    if (pendingSince === null) pendingSince = performance.now();
    if (!syncing) syncSave();
  }
  ['pointerdown', 'touchstart'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (firstTouchAt === null) firstTouchAt = performance.now();
    }, { capture: true, passive: true });
  });
  // Once the child has something saved (a value saved after the first touch is in IndexedDB), the page asks
  // the browser to keep its storage: else it may clear it when the device runs short of space. Some browsers
  // grant it quietly (an installed app, a site often played), others ask the grown-up once.
  function askToPersist() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    persistAsked = true;
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) {
      hook.persistent = granted;
      if (!granted) console.log('furbellia: the browser may clear the save when short of space (no persistent storage)');
    }).catch(function (err) { console.warn('furbellia: persistent storage could not be asked for', err); });
  }

  // Only one tab of the game saves; otherwise the later copy to IndexedDB would win and the other tab's coins
  // be lost. The tab that saves holds an exclusive Web Lock for as long as it saves (the browser lets it go
  // when the tab is closed or crashes, so a lost tab never locks the child out). A new tab that finds it held
  // asks the holder on a BroadcastChannel: a holder in sight keeps the save and the new tab plays in memory,
  // saying so on the screen; a hidden holder copies what it has, lets the save go and says so; a frozen one
  // cannot answer, and the new tab takes the lock from it (its next saves are dropped). Without Web Locks (they
  // need https or localhost) the tabs agree through the channel alone.
  var LOCK = 'furbellia-save';
  var ANSWER_MS = 500; // a holder that can answer does so within milliseconds
  var saveHold = -1; // 1 this tab saves, 0 another tab does, -1 a browser with neither locks nor the channel
  var releaseLock = null;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  var locks = navigator.locks && navigator.locks.request ? navigator.locks : null;
  var handingOver = false;
  function holdLock() {
    saveHold = 1;
    return new Promise(function (resolve) { releaseLock = resolve; }); // held until let go or taken
  }
  function lostSave() {
    if (saveHold !== 1) return;
    saveHold = 0;
    pendingSince = null;
    releaseLock = null;
    showNote('handedOver');
  }
  function handOver() {
    if (handingOver) return;
    handingOver = true;
    var done = function () {
      saveHold = 0;
      if (releaseLock) releaseLock();
      releaseLock = null;
      showNote('handedOver');
      channel.postMessage('released');
    };
    if (syncing || pendingSince !== null) whenSynced.push(done);
    else done();
  }
  if (channel) {
    channel.addEventListener('message', function (event) {
      if (saveHold !== 1) return;
      if (event.data === 'who') {
        if (document.visibilityState === 'visible' && !handingOver) channel.postMessage('busy');
        else handOver();
      } else if (event.data === 'taken') {
        lostSave();
      }
    });
  }
  function takeSave(steal, then) {
    var taken = function () {
      if (channel) channel.postMessage('taken');
      then();
    };
    if (!locks) {
      saveHold = 1;
      taken();
      return;
    }
    locks.request(LOCK, steal ? { steal: true } : { mode: 'exclusive' }, function (lock) {
      var held = holdLock();
      taken();
      return held;
    }).catch(function (err) {
      // Taken by a new tab while this one was frozen (its promise rejects then), or never granted.
      if (saveHold === 1) lostSave();
      else { console.warn('furbellia: the save\'s lock could not be asked for', err); saveHold = 0; then(); }
    });
  }
  function askHolder(then) {
    var settled = false;
    var settle = function (how) {
      if (settled) return;
      settled = true;
      channel.removeEventListener('message', listen);
      clearTimeout(timer);
      if (how === 'busy') {
        saveHold = 0;
        showNote('otherTab');
        then();
      } else {
        takeSave(how === 'silent' && locks, then);
      }
    };
    var listen = function (event) {
      if (event.data === 'busy' || event.data === 'released') settle(event.data);
    };
    channel.addEventListener('message', listen);
    var timer = setTimeout(function () { settle('silent'); }, ANSWER_MS);
    channel.postMessage('who');
  }
  function holdSave(then) {
    if (!locks) {
      if (channel) askHolder(then);
      else then();
      return;
    }
    locks.request(LOCK, { mode: 'exclusive', ifAvailable: true }, function (lock) {
      if (!lock) {
        if (channel) askHolder(then);
        else { saveHold = 0; showNote('otherTab'); then(); }
        return undefined;
      }
      var held = holdLock();
      then();
      return held;
    }).catch(function (err) {
      if (saveHold === 1) { lostSave(); return; }
      console.warn('furbellia: the save\'s lock could not be asked for', err);
      then();
    });
  }
  function mountSave() {
    var FS = Module.FS;
    FS.mkdir('/save');
    FS.mount(FS.filesystems.IDBFS, {}, '/save');
    Module.addRunDependency('furbellia-save');
    if (!window.isSecureContext) showNote('insecure');
    holdSave(function () {
      FS.syncfs(true, function (err) {
        if (err) console.warn('furbellia: the saved game could not be read; starting afresh', err);
        Module.removeRunDependency('furbellia-save');
      });
    });
  }

  // --- the words a grown-up reads when the page does not save (small, in a corner, out of the child's way) --
  var NOTES = {
    otherTab: 'Not saving: the game is open in another tab or window. Close it, then reload this page.',
    handedOver: 'Not saving: the game was opened in another tab, which saves now. Close this one.',
    failed: 'Not saving: this browser would not store the game (private browsing or a full device?). ' +
      'Play in a normal window, or free some space and reload.',
    // Saving, but at risk: a page on plain http (another device on the network) gets no persistent storage,
    // no offline copy and no Web Locks.
    insecure: 'Saved in this browser only for now: on a plain http address it may clear the save, and there is ' +
      'no offline copy. Open the game from an https address to keep it safe.',
  };
  function showNote(which) {
    if (which === 'insecure' && hook.saveNote !== null) return; // not saving says more
    hook.saveNote = which;
    note.textContent = NOTES[which];
    note.hidden = false;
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
    if (Module._engine_back) Module._engine_back();
    armBack();
  });
  // Escape is the back key too (SDL hears no keys: the browser keeps its shortcuts).
  window.addEventListener('keydown', function (event) {
    if (event.key !== 'Escape' || event.repeat || hook.ended !== null) return;
    event.preventDefault();
    if (Module._engine_back) Module._engine_back();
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

  // --- the tab hidden or shown: the game's background, at once (a hidden tab gets no display frames) -------
  document.addEventListener('visibilitychange', function () {
    if (Module._engine_visibility) Module._engine_visibility(document.hidden ? 1 : 0);
  });

  // --- held upright, the page asks to turn the phone; the game waits as in a hidden tab until it is turned --
  function upright() { return window.innerHeight > window.innerWidth; }
  function orientation() {
    var now = upright();
    if (turn.hidden !== now) return;
    turn.hidden = !now;
    if (Module && Module._engine_portrait) Module._engine_portrait(now ? 1 : 0);
  }
  window.addEventListener('resize', orientation);
  orientation();

  // --- the GPU context lost (a phone short of GPU memory, a sleeping tab) and given back: asked back (else
  // the browser never restores it), nothing drawn meanwhile, then a new renderer draws the game as it was. ---
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    hook.contextLosses++;
    if (Module._engine_context_lost) Module._engine_context_lost();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (Module._engine_context_restored) Module._engine_context_restored();
  });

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

  // --- loading: the program and the first screens' assets, with their progress; the rest once they are in --
  var received = {};
  var lengths = {};
  // The bar shows the share of what is being waited for: the first files, then (if the game has to stand still
  // for one) every file.
  var barFiles = [];
  function update() {
    var done = 0, total = 0;
    barFiles.forEach(function (f) { done += received[f] || 0; total += SIZES[f] || lengths[f] || 0; });
    setProgress(done, total);
  }
  function fetchWithProgress(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      // The bytes counted are unpacked ones: a Content-Length is theirs only where the server sent the file
      // as it is.
      var encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
      if (!encoded) lengths[name] = Number(response.headers.get('Content-Length')) || 0;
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
    }).then(function (buffer) {
      hook.loadedAt[name] = performance.now();
      keep(name, buffer);
      return buffer;
    });
  }

  // --- the packs of assets: written into /assets as each comes in --------------------------------------------
  var fsReady = false;
  var arrived = []; // packs in before the file system was
  var scene = null; // the screen the game shows (from its trace)
  function install(pack, buffer) {
    var FS = Module.FS;
    var bytes = new Uint8Array(buffer);
    pack.files.forEach(function (f) {
      var path = f[0];
      var slash = path.lastIndexOf('/');
      FS.createPath('/', path.slice(1, slash), true, true);
      // (canOwn: the file is a view on the pack's bytes, not a copy.)
      FS.createDataFile(path.slice(0, slash), path.slice(slash + 1), bytes.subarray(f[1], f[1] + f[2]), true,
                        false, true);
    });
    pack.loaded = true;
    updateWait();
  }
  // Which pack each asset is in (by the name the game asks for it by).
  var packOf = {};
  PACKS.forEach(function (p) {
    p.files.forEach(function (f) { packOf[f[0].replace(/^\/assets\//, '')] = p; });
  });
  function coming(name) {
    var pack = packOf[name];
    return pack !== undefined && !pack.loaded;
  }
  function packArrived(pack, buffer) {
    if (fsReady) install(pack, buffer);
    else arrived.push([pack, buffer]);
  }
  function mountAssets() {
    fsReady = true;
    arrived.forEach(function (a) { install(a[0], a[1]); });
    arrived = [];
  }
  // What the game must wait for (BrowserHost::AssetWait): 2, standing still, on a screen that needs a pack not
  // yet in; 1, its player's input, while a pack any touch may need is on its way; else 0.
  function assetWait() {
    var wait = 0;
    PACKS.forEach(function (p) {
      if (p.loaded) return;
      if (p.when === 'input') wait = Math.max(wait, 1);
      if (p.when === 'scenes-but' && scene !== null && p.scenes.indexOf(scene) < 0) wait = 2;
    });
    return wait;
  }
  function updateWait() {
    if (Module._engine_assets_wait) Module._engine_assets_wait(assetWait());
  }
  var waitingSince = null;
  function waiting(on) {
    // Standing still for a pack, the game shows the bar over its last frame until it is in.
    if (on && waitingSince === null) {
      waitingSince = performance.now();
      barFiles = Object.keys(SIZES);
      update();
      loading.classList.add('over-game');
      loading.hidden = false;
    } else if (!on && waitingSince !== null) {
      hook.waitedMs += performance.now() - waitingSince;
      waitingSince = null;
      loading.hidden = true;
      loading.classList.remove('over-game');
    }
  }

  // --- the offline copy: every file the page fetched is kept as it comes, so none is fetched twice ----------
  // (Caches exist on https and localhost only; elsewhere the page plays without an offline copy.)
  // A page the worker already serves has every file kept.
  var cache = null;
  var served = 'serviceWorker' in navigator && !!navigator.serviceWorker.controller;
  if (!served && typeof caches !== 'undefined' && 'serviceWorker' in navigator &&
      /^https?:$/.test(location.protocol)) {
    cache = caches.open('furbellia-' + VERSION).catch(function (err) {
      console.warn('furbellia: no offline copy', err);
      return null;
    });
  }
  var keeping = [];
  function keep(name, buffer) {
    if (!cache) return;
    keeping.push(cache.then(function (c) {
      if (!c) return undefined;
      var type = /\.wasm$/.test(name) ? 'application/wasm' : /\.js$/.test(name) ? 'text/javascript' :
        'application/octet-stream';
      return c.put(name, new Response(buffer, { headers: { 'Content-Type': type } }));
    }).catch(function (err) { console.warn('furbellia: ' + name + ' is not kept offline', err); }));
  }
  // The page and its shell came before any of this: the copies the browser holds from this very load (the
  // page by the address it was opened at).
  function keepPage() {
    if (!cache) return;
    [['./', location.href], ['index.html', location.href], ['shell.js', 'shell.js']].forEach(function (k) {
      keeping.push(fetch(k[1], { cache: 'force-cache' }).then(function (response) {
        if (!response.ok) throw new Error(k[1] + ': ' + response.status);
        return cache.then(function (c) { return c && c.put(k[0], response); });
      }).catch(function (err) { console.warn('furbellia: ' + k[0] + ' is not kept offline', err); }));
    });
  }
  // Once every file is kept the worker is registered: it fetches only what the page has not (the manifest and
  // the icons), and serves everything from then on.
  function offline() {
    if (served) {
      // (Registered again, the browser looks for a new build's worker.)
      navigator.serviceWorker.register('sw.js').catch(function () {});
      return;
    }
    if (!cache) return;
    keepPage();
    Promise.all(keeping).then(function () {
      return navigator.serviceWorker.register('sw.js');
    }).catch(function (err) {
      console.warn('furbellia: no offline copy', err);
    });
  }

  // ?seed=N repeats a game's random choices (tests; the runner's --seed replays it headless). ?pixels=device
  // gives the canvas as many pixels as the device has, uncapped (to compare the pictures' sharpness).
  var query = new URLSearchParams(location.search);
  var seedParam = query.get('seed');
  var Module = {
    canvas: canvas,
    engineSeed: seedParam !== null && /^\d{1,15}$/.test(seedParam) ? Number(seedParam) : undefined,
    preRun: [mountAssets, mountSave],
    print: function (text) { console.log(text); },
    // The game's log lines (its own diagnostics) go to stderr: shown, but not as errors.
    printErr: function (text) { console.warn(text); },
    engineTrace: function (line) {
      var event;
      try { event = JSON.parse(line); } catch (e) { return; }
      if (event.ev === 'scene' && event.scene) {
        // Told in the step that changes the screen, so the game stands still before it draws the new one.
        scene = event.scene;
        updateWait();
      }
      record(hook.trace, 'trace', event);
      traceListeners.forEach(function (fn) { fn(event); });
    },
    engineSaved: saved,
    engineSaveHold: function () { return saveHold; },
    enginePauseSound: pauseSound,
    engineOpen: function (url) {
      hook.opened.push(url);
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    engineEnded: showGoodbye,
    engineFailed: function () {
      loading.hidden = false;
      loadingText.textContent = 'This browser cannot run the game (no WebGL).';
    },
    onRuntimeInitialized: function () {
      hook.started = true;
      loading.hidden = true;
    },
    engineFirstFrame: function () {
      hook.firstFrameAt = performance.now();
      // The manifest only now: the browser fetches an icon as soon as it sees one, which a slow link would
      // otherwise carry beside the first screen's files.
      var manifest = document.createElement('link');
      manifest.rel = 'manifest';
      manifest.href = 'manifest.webmanifest';
      document.head.appendChild(manifest);
    },
    engineWaiting: waiting,
    engineComing: function (name) { return coming(name) ? 1 : 0; },
    engineFullPixels: function () { return query.get('pixels') === 'device'; },
    engineFrameTime: function (ms) { record(hook.frames, 'frames', [performance.now(), ms]); },
    engineKeeps: keeps,
    engineUpright: upright,
    locateFile: function (path) { return path; }
  };
  window.Module = Module;

  // A later pack, asked for again while the network is gone (the game plays on, and waits for it where it must).
  function fetchPack(pack) {
    return fetchWithProgress(pack.file).then(function (buffer) { packArrived(pack, buffer); }, function (err) {
      console.warn('furbellia: ' + pack.file + ' could not be loaded; trying again', err);
      return new Promise(function (resolve) { setTimeout(resolve, 3000); }).then(function () {
        return fetchPack(pack);
      });
    });
  }

  // The program and the first pack at once (the first frame needs all three), then the other packs one after
  // another in the order the game may need them, each at the whole link's speed.
  var first = ['furbellia.wasm', 'furbellia.js', PACKS[0].file];
  barFiles = first;
  Promise.all(first.map(fetchWithProgress)).then(function (buffers) {
    Module.wasmBinary = buffers[0];
    packArrived(PACKS[0], buffers[2]);
    var script = document.createElement('script');
    // The program as fetched (with its progress), not a second download of it.
    script.src = URL.createObjectURL(new Blob([buffers[1]], { type: 'text/javascript' }));
    script.onerror = function () { loadingText.textContent = 'The game could not be loaded.'; };
    document.body.appendChild(script);
    return PACKS.slice(1).reduce(function (before, pack) {
      return before.then(function () { return fetchPack(pack); });
    }, Promise.resolve());
  }).then(offline).catch(function (err) {
    loadingText.textContent = 'The game could not be loaded. Check the connection and reload.';
    loading.hidden = false;
    console.warn('furbellia: loading failed', err);
  });
})();
