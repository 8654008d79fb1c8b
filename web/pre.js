// Runs inside the generated module before main: where the assets are, the
// progress store on IndexedDB, and the host's files when run under node.
var STORE_DIR = '/home/web_user/.local/share/skyhop';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['SKYHOP_ASSETS'] = '/assets';
  if (ENVIRONMENT_IS_NODE) {
    // Headless runs read input scripts and write stores by their host paths.
    FS.mkdir('/host');
    FS.mount(NODEFS, { root: '/' }, '/host');
    return;
  }
  // A level check in a worker is given its files and keeps no progress.
  if (Module['skyhopCheckJob']) return;
  FS.mkdirTree(STORE_DIR);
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
  addRunDependency('skyhop-store');
  FS.syncfs(true, function (err) {
    if (err) unavailable('IndexedDB cannot be read (' + err + ')');
    removeRunDependency('skyhop-store');
  });
});

// Write-through: every committed write is pushed to IndexedDB once the
// current frame has finished; writes made while a push runs go in the next.
(function () {
  var queued = false, running = false, again = false;
  Module['skyhopSyncs'] = 0;
  function push() {
    queued = false;
    if (!Module['skyhopStoreOk']) return;
    if (running) { again = true; return; }
    running = true;
    var failed = function (err) {
      running = false;
      Module['skyhopStoreOk'] = false;
      if (Module['skyhopStoreUnavailable']) Module['skyhopStoreUnavailable']('IndexedDB refused the write (' + err + ')');
    };
    try {
      FS.syncfs(false, function (err) {
        if (err) return failed(err);
        running = false;
        Module['skyhopSyncs']++;
        if (again) { again = false; push(); }
      });
    } catch (e) {
      failed(e);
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
  Module['skyhopStoreLines'] = function () { return runtimeInitialized ? UTF8ToString(_skyhop_store_lines()) : ''; };
  function ask(fn, path) {
    if (!runtimeInitialized) return null;
    var sp = stackSave();
    var text = UTF8ToString(fn(allocateUTF8OnStack(path)));
    stackRestore(sp);
    return text ? text.split(' ').map(Number) : null;
  }
  // Where a UI object is, as fractions of the page from its top left.
  Module['skyhopUiPoint'] = function (path) {
    var v = ask(_skyhop_ui_point, path);
    return v && { x: v[0], y: v[1] };
  };
  // The rect of a UI object, as fractions of the page from its top left.
  Module['skyhopUiRect'] = function (path) {
    var v = ask(_skyhop_ui_rect, path);
    return v && { left: v[0], top: v[1], right: v[2], bottom: v[3] };
  };
  Module['skyhopObjectPosition'] = function (path) {
    var v = ask(_skyhop_object_position, path);
    return v && { x: v[0], y: v[1], z: v[2] };
  };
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
  Module['skyhopUiText'] = function (path) {
    if (!runtimeInitialized) return '';
    var sp = stackSave();
    var text = UTF8ToString(_skyhop_ui_text(allocateUTF8OnStack(path)));
    stackRestore(sp);
    return text;
  };
  Module['skyhopScene'] = function () { return runtimeInitialized ? UTF8ToString(_skyhop_scene_name()) : ''; };
})();
