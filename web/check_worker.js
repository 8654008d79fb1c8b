// A level check for the editor: a second, headless copy of the game runs the
// level bot here, off the page's thread, on the files the page hands over.
self.onmessage = function (e) {
  self.onmessage = null;
  var job = e.data;
  var scene = job.args[1], plan = job.args[2], result = job.args[3];
  var dir = function (path) { return path.substring(0, path.lastIndexOf('/')) || '/'; };
  var sent = false;
  var send = function (m) {
    if (!sent) postMessage(m);
    if (m.progress === undefined) sent = true;
  };
  self.Module = {
    skyhopCheckJob: true,
    arguments: job.args,
    print: function (line) {
      var m = /^progress ([0-9.]+)$/.exec(line);
      if (m) send({ progress: Number(m[1]) });
    },
    printErr: function () {},
    preRun: [function () {
      FS.mkdirTree(dir(scene));
      FS.mkdirTree(dir(plan));
      FS.writeFile(scene, job.sceneText);
      FS.writeFile(plan, job.planText);
    }],
    onExit: function (code) {
      try {
        send({ result: FS.readFile(result, { encoding: 'utf8' }) });
      } catch (err) {
        send({ error: 'the check ended without a result (status ' + code + ')' });
      }
    },
    onAbort: function (what) { send({ error: String(what) }); }
  };
  importScripts('skyhop.js');
};
