// Runs inside the generated module before main: where the assets are, the
// progress store on IndexedDB, and the host's files when run under node.
var STORE_DIR = '/home/web_user/.local/share/skyhop';

// IDBFS hears a transaction's error but not its abort, which is how a full
// quota ends a write: without this the push would never call back.
function skyhopWatchAborts() {
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
    getDB(name, function (err, db) {
      if (db && !db.skyhopWatched) {
        db.skyhopWatched = true;
        var transaction = db.transaction;
        db.transaction = function () {
          var t = transaction.apply(db, arguments);
          t.addEventListener('abort', function () {
            if (Module['skyhopOnAbort']) Module['skyhopOnAbort'](t.error || 'the write was aborted');
          });
          return t;
        };
      }
      callback(err, db);
    });
  };
}

// One tab writes the store: the first to open holds a lock; a later one
// reads the progress but writes nothing unless the player moves the game
// there ("Play here" reloads it with `steal`), which stops the first.
function skyhopClaimStore(done) {
  var locks = typeof navigator !== 'undefined' && navigator.locks;
  if (!locks) { done(); return; }
  var steal = false;
  try {
    steal = sessionStorage.getItem('skyhop-take-over') === '1';
    sessionStorage.removeItem('skyhop-take-over');
  } catch (e) {}
  var decided = false;
  var decide = function (writer) {
    Module['skyhopStoreWriter'] = writer;
    if (decided) return;
    decided = true;
    if (!writer && Module['skyhopOpenElsewhere']) Module['skyhopOpenElsewhere']();
    done();
  };
  locks.request('skyhop-store', steal ? { steal: true } : { ifAvailable: true }, function (lock) {
    if (!lock) { decide(false); return; }
    decide(true);
    return new Promise(function () {});  // held while the page lives
  }).catch(function (e) {
    if (!decided) { decide(true); return; }  // no lock to be had: write as before
    if (e && e.name === 'AbortError' && Module['skyhopStoreWriter']) {
      Module['skyhopStoreWriter'] = false;
      if (Module['skyhopTakenOver']) Module['skyhopTakenOver']();
    }
  });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['SKYHOP_ASSETS'] = '/assets';
  // The game's server, named by whoever hosts the page; online play still
  // stays off until the player turns it on.
  if (typeof document !== 'undefined') {
    var server = document.querySelector('meta[name="skyhop-server"]');
    if (server && server.content) ENV['SKYHOP_SERVER'] = server.content;
  }
  if (ENVIRONMENT_IS_NODE) {
    // Headless runs read input scripts and write stores by their host paths.
    FS.mkdir('/host');
    FS.mount(NODEFS, { root: '/' }, '/host');
    return;
  }
  // A level check in a worker is given its files and keeps no progress.
  if (Module['skyhopCheckJob']) return;
  FS.mkdirTree(STORE_DIR);
  // The player's settings (language, assists, keys) last like the progress.
  ENV['XDG_CONFIG_HOME'] = STORE_DIR + '/config';
  var unavailable = function (why) {
    Module['skyhopStoreOk'] = false;
    if (Module['skyhopStoreUnavailable']) Module['skyhopStoreUnavailable'](why);
  };
  if (typeof indexedDB === 'undefined') {
    unavailable('this browser offers no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, STORE_DIR);
  } catch (e) {
    unavailable(String(e));
    return;
  }
  Module['skyhopStoreOk'] = true;
  // The player's settings live beside the progress, so their choices
  // (online play among them) survive a reload.
  ENV['XDG_CONFIG_HOME'] = STORE_DIR + '/config';
  skyhopWatchAborts();
  addRunDependency('skyhop-store');
  skyhopClaimStore(function () {
    FS.syncfs(true, function (err) {
      if (err) unavailable('IndexedDB cannot be read (' + err + ')');
      removeRunDependency('skyhop-store');
    });
  });
  // Ask the browser not to evict the progress when space runs short.
  if (navigator.storage && navigator.storage.persist)
    navigator.storage.persisted().then(function (p) { return p || navigator.storage.persist(); }).catch(function () {});
});

// Write-through: every committed write is pushed to IndexedDB once the
// current frame has finished; writes made while a push runs go in the next.
// A push that fails (a full quota aborts the transaction) leaves the data in
// memory and is tried again on the next write and when the page is hidden:
// IndexedDB keeps the old copy, so the next push carries everything since.
(function () {
  var queued = false, running = false, again = false, told = false;
  var onAbort = null;
  Module['skyhopSyncs'] = 0;
  Module['skyhopSyncFailures'] = 0;
  function writer() { return Module['skyhopStoreOk'] && Module['skyhopStoreWriter'] !== false; }
  function push() {
    queued = false;
    if (!writer()) return;
    if (running) { again = true; return; }
    running = true;
    var ended = false;
    var end = function (err) {
      if (ended) return;
      ended = true;
      onAbort = null;
      running = false;
      if (err) {
        Module['skyhopSyncFailures']++;
        if (!told && Module['skyhopStoreTrouble']) Module['skyhopStoreTrouble'](String(err));
        told = true;
        again = false;
        return;
      }
      Module['skyhopSyncs']++;
      if (told && Module['skyhopStoreRecovered']) Module['skyhopStoreRecovered']();
      told = false;
      if (again) { again = false; push(); }
    };
    onAbort = end;
    Module['skyhopOnAbort'] = function (err) { if (onAbort) onAbort(err); };
    try {
      FS.syncfs(false, end);
    } catch (e) {
      end(e);
    }
  }
  Module['skyhopStoreChanged'] = function () {
    if (!queued) { queued = true; setTimeout(push, 0); }
  };
  // A page being hidden may never run its timers again: push now. This also
  // carries files the game keeps beside the store (the editor's levels).
  if (typeof document !== 'undefined')
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') push();
    });
  Module['skyhopStoreFlush'] = push;
  // Browsers let sound start only from a tap, click or key; a tap on a phone
  // may bring no mouse event and grants that right on its end, so every such
  // event tries until the audio runs (and again if the browser suspends it).
  if (typeof window !== 'undefined' && typeof document !== 'undefined') {
    var gestures = ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'click', 'keydown', 'keyup'];
    var resume = function () {
      var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
      if (!ctx) return;
      if (!ctx.skyhopWatched) {
        ctx.skyhopWatched = true;
        ctx.addEventListener('statechange', function () { if (ctx.state !== 'running') listen(); });
      }
      if (ctx.state === 'running') {
        gestures.forEach(function (g) { window.removeEventListener(g, resume, true); });
        return;
      }
      var p = ctx.resume();
      if (p && p.catch) p.catch(function () {});
    };
    var listen = function () { gestures.forEach(function (g) { window.addEventListener(g, resume, true); }); };
    listen();
  }
  Module['skyhopStoreLines'] = function () { return runtimeInitialized ? UTF8ToString(_skyhop_store_lines()) : ''; };
  // The editor's level check: one worker at a time, ended by terminate().
  var check = null;
  Module['skyhopCheckStart'] = function (args, sceneText, planText) {
    if (check) check.worker.terminate();
    if (typeof Worker === 'undefined') return false;
    var worker;
    try {
      worker = new Worker('check_worker.js');
    } catch (e) {
      return false;
    }
    var job = check = { worker: worker, reply: 'running 0' };
    worker.onmessage = function (e) {
      var m = e.data;
      if (job.reply.lastIndexOf('running', 0) !== 0) return;
      if (m.progress !== undefined) job.reply = 'running ' + m.progress;
      else if (m.result !== undefined) job.reply = 'done ' + m.result;
      else job.reply = 'failed ' + (m.error || 'no result');
      if (m.progress === undefined) worker.terminate();
    };
    worker.onerror = function (e) {
      e.preventDefault();
      job.reply = 'failed ' + (e.message || 'the worker failed');
      worker.terminate();
    };
    worker.postMessage({ args: args, sceneText: sceneText, planText: planText });
    return true;
  };
  Module['skyhopCheckPoll'] = function () { return check ? check.reply : 'failed no check runs'; };
  Module['skyhopCheckCancel'] = function () {
    if (check) check.worker.terminate();
    check = null;
  };
  // Export: the written file as a download.
  Module['skyhopDownload'] = function (path, name) {
    if (typeof document === 'undefined') return false;
    var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/json' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    return true;
  };
  // Import: the player's chosen files into `folder` (emptied first), under
  // names the game accepts, each cut one byte past the size it refuses.
  Module['skyhopUpload'] = function (folder, maxBytes) {
    if (typeof document === 'undefined') return false;
    var input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.accept = '.json,application/json';
    input.onchange = function () {
      var files = Array.prototype.slice.call(input.files || []);
      Promise.all(files.map(function (f) { return f.slice(0, maxBytes).arrayBuffer(); })).then(function (data) {
        FS.readdir(folder).forEach(function (n) {
          if (n !== '.' && n !== '..' && FS.isFile(FS.stat(folder + n).mode)) FS.unlink(folder + n);
        });
        files.forEach(function (f, i) {
          var name = f.name.replace(/[^A-Za-z0-9 ._-]/g, '_').replace(/^\./, '_') || 'level.json';
          FS.writeFile(folder + name, new Uint8Array(data[i]));
        });
        Module['skyhopStoreChanged']();
      });
    };
    input.click();
    return true;
  };
  Module['skyhopScene'] = function () { return runtimeInitialized ? UTF8ToString(_skyhop_scene_name()) : ''; };
})();
