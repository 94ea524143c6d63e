// The page around the game: it mounts the player's store from IndexedDB before the game starts
// and copies it back after each flush, turns the browser's Back into the game's back key, starts
// sound on the first touch, and gives the game a frame at once when the tab is hidden so its
// pause is stored while the page may still write; sound stops while the tab is away.
// `window.moonbrook` is what tests and tools read.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const kStore = '/moonbrook';
  const kLogical = { w: 720, h: 1280 }; // the game's portrait screen, letterboxed into the canvas

  // The canvas keeps its pixels from frame to frame, so the game redraws only the rectangle that
  // changed instead of a whole phone screen's worth (three million pixels at a pixel ratio of 3).
  const getContext = canvas.getContext.bind(canvas);
  canvas.getContext = function (type, attributes) {
    if (type === 'webgl' || type === 'webgl2' || type === 'experimental-webgl')
      attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
    return getContext(type, attributes);
  };

  let syncing = false;
  let again = false;
  const page = {
    started: false,   // the game's first frame ran
    stores: 0,        // copies of the store to IndexedDB finished
    storeError: null, // the last copy's failure, if any
    frames: 0,
    quit: false,
    sound: false,     // a gesture came: sound may play
  };

  function persist() {
    if (syncing) {
      again = true; // one more copy once this one ends: it holds the latest flush
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      page.storeError = err ? String(err) : null;
      if (err) console.warn('Moonbrook: the store could not be kept in this browser:', err);
      if (again) {
        again = false;
        persist();
      } else {
        page.stores++;
      }
    });
  }

  function query(line) {
    const reply = Module.ccall('moonbrook_query', 'string', ['string'], [line]);
    return JSON.parse(reply);
  }

  // Logical screen pixels (as `locate` gives them) to the page's CSS pixels.
  function toPage(p) {
    const r = canvas.getBoundingClientRect();
    const scale = Math.min(r.width / kLogical.w, r.height / kLogical.h);
    return {
      x: r.left + (r.width - kLogical.w * scale) / 2 + p.x * scale,
      y: r.top + (r.height - kLogical.h * scale) / 2 + p.y * scale,
    };
  }

  window.moonbrook = {
    page: page,
    dump: function () { return query('dump'); },
    // What keeps the board from being still, '' once it is.
    moving: function () { return query('moving').moving; },
    // Places a board as the driver's `board` does: rows of blank-separated tokens.
    board: function (rows) { return query(['board', ...rows, 'end'].join('\n')); },
    // The sound's state: 'running', 'suspended' (no touch yet, or the tab away), or 'none'.
    audio: function () { return contexts.length ? contexts[0].state : 'none'; },
    // Bytes of the game's memory (its WebAssembly heap).
    heapBytes: function () { return Module.HEAP8 ? Module.HEAP8.length : 0; },
    // locate('level 1'), locate('button CanvasGlobal/MenuPlay/Image/Play'), locate('cell 3 4'):
    // the point in page coordinates, or {error}.
    locate: function (what) {
      const p = query('locate ' + what);
      return p.error ? p : toPage(p);
    },
  };

  // Browsers start sound only from a player's gesture. SDL's audio hands its context to this
  // emscripten helper, which the emscripten release the build uses does not have yet: the first
  // touch, click or key anywhere on the page resumes the context.
  const contexts = [];
  window.autoResumeAudioContext = function (ctx) {
    if (ctx && !contexts.includes(ctx)) contexts.push(ctx);
  };
  function resumeSound() {
    for (const ctx of contexts) {
      if (ctx.state === 'suspended') ctx.resume();
    }
  }
  function startSound() {
    page.sound = true;
    if (!document.hidden) resumeSound();
  }
  for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown']) {
    document.addEventListener(type, startSound, { capture: true, passive: true });
  }
  // No page scrolling, zooming or long-press menus while playing.
  for (const type of ['gesturestart', 'gesturechange', 'contextmenu', 'dblclick']) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  }
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  // The browser's Back is the game's back: one history entry is kept in hand and given back to
  // the game each time it is used up. When the game quits, the page goes back for real.
  function keepBack() { history.pushState({ moonbrook: true }, ''); }
  window.addEventListener('popstate', function () {
    if (page.quit || !page.started) return;
    Module._moonbrook_back();
    keepBack();
  });

  // Listened to from the game's first frame on, after SDL's own listener (made with its window):
  // listeners run in the order they were added, so SDL has queued the hidden event by the time
  // this one runs the frame that lets the game see it. Added before, that frame came too early
  // and the game, its frames stopped with the tab, did not pause until it was shown again.
  function onVisibility() {
    // A hidden tab stops the game's frames but not its sound: the context is held until the
    // tab shows again (and resumed then only if a gesture had started it).
    if (document.hidden) {
      for (const ctx of contexts) {
        if (ctx.state === 'running') ctx.suspend();
      }
    } else if (page.sound) {
      resumeSound();
    }
    // A frame now lets the game pause and store.
    if (!page.quit) Module._moonbrook_frame();
  }

  window.Module = {
    canvas: canvas,
    arguments: ['--data', kStore, '--assets', '/assets'],
    preRun: [function () {
      FS.mkdir(kStore);
      FS.mount(IDBFS, {}, kStore);
      Module.addRunDependency('store');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Moonbrook: no stored profile could be read:', err);
        Module.removeRunDependency('store');
      });
    }],
    setStatus: function (text) {
      status.textContent = text;
      status.style.display = text ? 'block' : 'none';
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    // Called by the game.
    moonbrookPersist: persist,
    moonbrookFrame: function () {
      page.frames++;
      if (!page.started) {
        page.started = true;
        page.firstFrameMs = performance.now(); // since navigation began
        status.style.display = 'none';
        keepBack();
        document.addEventListener('visibilitychange', onVisibility);
      }
    },
    moonbrookQuit: function () {
      page.quit = true;
      history.back();
    },
    onAbort: function (what) { status.textContent = 'Moonbrook stopped: ' + what; status.style.display = 'block'; },
  };
})();
