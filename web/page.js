// The page around the module: the canvas, the sound, the keyboard, the browser's storage for the
// game folder, and the script interface for testers. Runs inside the module, before the game.
(function () {
  'use strict';
  const kRate = 48000;
  const kChunk = 960;  // samples handed to the browser at a time: 20 ms
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const source = document.createElement('canvas');  // the frame at the mode's own size
  const enlarged = document.createElement('canvas');
  const loadStartMs = performance.now();

  const page = {
    script: params.get('script'),
    audio: params.get('audio'),
    // A script runs headless (virtual time) unless pace=real asks for it at the clock's pace, as
    // in the desktop's window.
    headless: params.has('script') && params.get('pace') !== 'real',
    crisp: true,
    muted: false,
    keys: [],
    screenshots: 0,
    firstPictureMs: null,
    status: null,     // the exit status once the session has ended
    finished: false,  // ended, and the game folder is in the browser's storage
  };
  Module.frostPage = page;
  if (page.script !== null || params.has('tester')) document.body.classList.add('tester');

  // ---- the screen: 4:3, crisp (whole factors, then smoothed) or smooth
  function layout() {
    const width = Math.min(innerWidth, innerHeight * 4 / 3);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(width * 3 / 4) + 'px';
    canvas.width = Math.max(1, Math.floor(width * devicePixelRatio));
    canvas.height = Math.max(1, Math.floor(width * 3 / 4 * devicePixelRatio));
    draw();
  }
  function draw() {
    if (source.width === 0 || source.height === 0) return;
    const out = canvas.getContext('2d');
    let from = source;
    if (page.crisp) {
      const factor = Math.max(1, Math.floor(Math.min(canvas.width / source.width, canvas.height / source.height)));
      enlarged.width = source.width * factor;
      enlarged.height = source.height * factor;
      const big = enlarged.getContext('2d');
      big.imageSmoothingEnabled = false;
      big.drawImage(source, 0, 0, enlarged.width, enlarged.height);
      from = enlarged;
    }
    out.imageSmoothingEnabled = true;
    out.imageSmoothingQuality = 'high';
    out.drawImage(from, 0, 0, canvas.width, canvas.height);
  }
  page.show = function (pixels, width, height) {
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    source.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(bytes), width, height), 0, 0);
    draw();
    if (page.firstPictureMs === null) {
      page.firstPictureMs = performance.now() - loadStartMs;
      statusLine.textContent = '';
    }
  };
  addEventListener('resize', layout);
  // For testers: what the screen shows, at the mode's own size.
  page.screenSize = function () { return [source.width, source.height]; };
  page.pixelAt = function (x, y) { return Array.from(source.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)); };

  // ---- sound, and the clock machine time keeps pace with
  let audio = null;
  let nextPlayTime = 0;
  let pending = [];
  let clock = {samples: 0, ms: performance.now(), audio: false};
  function audioRunning() { return audio !== null && audio.state === 'running'; }
  function nowMs(fromAudio) { return fromAudio ? audio.currentTime * 1000 : performance.now(); }
  function heardBy(base) { return base.samples + (nowMs(base.audio) - base.ms) * kRate / 1000; }
  page.heardSamples = function () {
    const running = audioRunning();
    if (running !== clock.audio) {  // the sound started or stopped: the clock goes on from here
      const heard = heardBy(clock);
      clock = {samples: heard, ms: nowMs(running), audio: running};
    }
    return heardBy(clock);
  };
  page.followFrom = function (samples) {
    const running = audioRunning();
    clock = {samples: samples, ms: nowMs(running), audio: running};
    nextPlayTime = 0;
    pending = [];
  };
  function flushSound() {
    const buffer = audio.createBuffer(1, pending.length, kRate);
    buffer.getChannelData(0).set(pending);
    pending = [];
    const node = audio.createBufferSource();
    node.buffer = buffer;
    node.connect(audio.destination);
    const at = Math.max(nextPlayTime, audio.currentTime + 0.01);
    node.start(at);
    nextPlayTime = at + buffer.length / kRate;
  }
  page.play = function (samples, count) {
    if (!audioRunning() || page.muted || page.headless) return;
    const from = samples >> 1;
    for (let i = 0; i < count; ++i) pending.push(HEAP16[from + i] / 32768);
    if (pending.length >= kChunk) flushSound();
  };
  // Browsers let sound start only after the player did something.
  function wakeSound() {
    if (page.headless) return;
    if (audio === null) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context({sampleRate: kRate});
    }
    if (audio.state === 'suspended' && !page.paused()) audio.resume();
  }
  addEventListener('pointerdown', wakeSound);

  // ---- pause while hidden or without the focus
  page.paused = function () { return !page.headless && (document.hidden || !document.hasFocus()); };
  function pauseChanged() {
    if (audio === null) return;
    if (page.paused()) audio.suspend(); else audio.resume();
  }
  addEventListener('blur', pauseChanged);
  addEventListener('focus', pauseChanged);
  document.addEventListener('visibilitychange', pauseChanged);

  // ---- keys: where the key is (KeyboardEvent.code) gives the PC scan code, what it types
  // (KeyboardEvent.key) the character
  const scanCodes = {
    Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06, Digit6: 0x07,
    Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E,
    Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16,
    KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C, KeyA: 0x1E,
    KeyS: 0x1F, KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26,
    Semicolon: 0x27, Quote: 0x28, Backquote: 0x29, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D, KeyC: 0x2E,
    KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35,
    NumpadMultiply: 0x37, Space: 0x39, F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40,
    F7: 0x41, F8: 0x42, Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B,
    Numpad5: 0x4C, Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51,
    Numpad0: 0x52, NumpadDecimal: 0x53, IntlBackslash: 0x56, NumpadEnter: 0x1C, NumpadDivide: 0x35,
    Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B, ArrowRight: 0x4D, End: 0x4F,
    ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
  };
  const namedCharacters = {Enter: 13, Escape: 27, Backspace: 8, Tab: 9};
  function characterOf(key) {
    if (key.length === 1) {
      const code = key.charCodeAt(0);
      return code >= 32 && code < 127 ? code : 0;
    }
    return namedCharacters[key] || 0;
  }
  const pageKeys = {
    F9: function () { page.muted = !page.muted; },
    F11: function () { page.crisp = !page.crisp; draw(); },
    F12: function () { page.screenshotRequested = true; },
  };
  addEventListener('keydown', function (event) {
    wakeSound();
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (pageKeys[event.code]) {
      if (!event.repeat) pageKeys[event.code]();
      event.preventDefault();
      return;
    }
    const scan = scanCodes[event.code];
    if (scan === undefined) return;
    event.preventDefault();
    if (!page.headless) page.keys.push(characterOf(event.key) << 8 | scan);
  });
  page.nextKey = function () { return page.keys.length > 0 ? page.keys.shift() : -1; };

  page.screenshotWanted = function () {
    const wanted = page.screenshotRequested === true;
    page.screenshotRequested = false;
    return wanted;
  };
  function download(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }
  page.saveScreenshot = function (png, bytes) {
    page.screenshots += 1;
    download(HEAPU8.slice(png, png + bytes), 'frostvelline-' + String(page.screenshots).padStart(3, '0') + '.png',
             'image/png');
  };

  // ---- files: the data files come preloaded into /data; the game folder lives in the
  // browser's storage, so the records survive a reload
  const kGameFolder = '/frostvelline';
  const kRecords = 'skavrn.002';
  let syncing = false;
  let syncAgain = false;
  function persist(done) {
    if (!folderHeld) return;
    if (syncing) {
      syncAgain = true;
      if (done) setTimeout(function () { persist(done); }, 50);
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('frostvelline: the game folder could not be stored', error);
      if (syncAgain) {
        syncAgain = false;
        persist(done);
      } else if (done) {
        done();
      }
    });
  }
  function sameFile(path, bytes) {
    try {
      const old = FS.readFile(path);
      return old.length === bytes.length && old.every(function (b, i) { return b === bytes[i]; });
    } catch (e) {
      return false;
    }
  }
  function fillGameFolder() {
    const present = FS.readdir(kGameFolder).map(function (name) { return name.toLowerCase(); });
    FS.readdir('/data').forEach(function (name) {
      if (name === '.' || name === '..') return;
      // The records that come with the game only when there are none yet.
      if (name.toLowerCase() === kRecords && present.indexOf(kRecords) >= 0) return;
      const bytes = FS.readFile('/data/' + name);
      if (!sameFile(kGameFolder + '/' + name, bytes)) FS.writeFile(kGameFolder + '/' + name, bytes);
    });
  }
  // For testers: a file into the game folder (an old records file, say), kept in the storage.
  page.storeGameFile = function (name, text) {
    FS.writeFile(kGameFolder + '/' + name, text);
    page.stored = false;
    persist(function () { page.stored = true; });
  };
  page.sessionFile = function (name) { return FS.readFile('/session/' + name); };
  page.sessionFiles = function () {
    return FS.readdir('/session').filter(function (name) { return name !== '.' && name !== '..'; });
  };
  page.output = [];
  Module.print = function (line) { page.output.push(line); console.log(line); };
  Module.printErr = function (line) { page.output.push(line); console.warn(line); };

  page.sessionEnded = function (status) {
    page.status = status;
    document.body.classList.add('ended');
    persist(function () {
      const results = document.getElementById('results');
      page.sessionFiles().forEach(function (name) {
        if (name === 'script.txt') return;
        const link = document.createElement('a');
        link.textContent = name;
        link.href = '#';
        link.onclick = function (event) {
          event.preventDefault();
          download(page.sessionFile(name), name, 'application/octet-stream');
        };
        results.appendChild(link);
      });
      statusLine.textContent = page.output.join('\n') || ('The game ended (status ' + status + ').');
      page.finished = true;
      if (letGoOfFolder) letGoOfFolder();
    });
  };
  setInterval(function () { if (page.status === null) persist(); }, 2000);
  addEventListener('pagehide', function () { persist(); });

  document.getElementById('script-file').addEventListener('change', function (event) {
    const file = event.target.files[0];
    if (!file) return;
    file.text().then(function (text) {
      const next = new URLSearchParams(location.search);
      next.set('script', text);
      location.search = next.toString();
    });
  });

  // One game at a time in the stored game folder, as on the desktop: a second tab would save
  // records from what it read before the first one's game ended, and its stores would drop
  // the first one's new files. A tab closed lets go by itself; a page just left may take a
  // moment to.
  const kFolderLock = 'frostvelline-game-folder';
  const kFolderWaitMs = 2000;
  let folderHeld = false;
  let letGoOfFolder = null;
  function holdGameFolder(start) {
    if (!navigator.locks) {
      folderHeld = true;
      start();
      return;
    }
    const giveUp = new AbortController();
    const timer = setTimeout(function () { giveUp.abort(); }, kFolderWaitMs);
    navigator.locks.request(kFolderLock, {signal: giveUp.signal}, function () {
      clearTimeout(timer);
      folderHeld = true;
      start();
      return new Promise(function (resolve) { letGoOfFolder = resolve; });
    }).catch(function () {
      page.output.push('A game is already running in another tab of this browser.');
      statusLine.textContent = page.output.join('\n');
      document.body.classList.add('ended');
      page.status = 1;
      page.finished = true;
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('frostvelline-folder');
    holdGameFolder(function () {
      readGameFolder();
      removeRunDependency('frostvelline-folder');
    });
  });
  function readGameFolder() {
    FS.mkdir(kGameFolder);
    FS.mount(IDBFS, {}, kGameFolder);
    FS.mkdir('/session');
    addRunDependency('frostvelline-storage');
    syncing = true;  // no store before the stored folder is read
    FS.syncfs(true, function (error) {
      syncing = false;
      if (error) console.warn('frostvelline: the stored game folder could not be read', error);
      fillGameFolder();
      FS.chdir(kGameFolder);
      if (page.script !== null) {
        FS.writeFile('/session/script.txt', page.script);
        ENV.SKI_SCRIPT = 'script.txt';
      }
      if (page.headless) ENV.SKI_HEADLESS = '1';
      if (page.audio) ENV.SKI_AUDIO = page.audio;
      removeRunDependency('frostvelline-storage');
    });
  }
  layout();
})();
