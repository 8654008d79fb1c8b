// For the browser tests only (the test flavour of the page): where the UI
// objects of the active scene are and what they say.
(function () {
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
  // A string the game gives for an object path.
  function textAt(get, path) {
    if (!runtimeInitialized) return '';
    var sp = stackSave();
    var text = UTF8ToString(get(allocateUTF8OnStack(path)));
    stackRestore(sp);
    return text;
  }
  // The label's text as the scene holds it (English) / as the player sees it.
  Module['skyhopUiText'] = function (path) { return textAt(function (p) { return _skyhop_ui_text(p); }, path); };
  Module['skyhopUiShownText'] = function (path) {
    return textAt(function (p) { return _skyhop_ui_shown_text(p); }, path);
  };
  Module['skyhopUiTargets'] = function () {
    if (!runtimeInitialized) return [];
    return UTF8ToString(_skyhop_ui_targets()).split('\n').filter(Boolean).map(function (line) {
      var f = line.split('\t'), r = f[2].split(' ').map(Number);
      return { path: f[0], kind: f[1], left: r[0], top: r[1], right: r[2], bottom: r[3], font: Number(f[3]) };
    });
  };
})();
