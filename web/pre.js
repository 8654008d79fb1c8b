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
  Module['skyhopObjectPosition'] = function (path) {
    var v = ask(_skyhop_object_position, path);
    return v && { x: v[0], y: v[1], z: v[2] };
  };
  Module['skyhopScene'] = function () { return runtimeInitialized ? UTF8ToString(_skyhop_scene_name()) : ''; };
})();
