// Runs inside the game's module, before main(): the settings folder /persist is kept in the browser's
// IndexedDB. Its files are read into memory before the game starts, and written back after every write the
// settings store has synced (SQLite's fsync, a file moved aside or removed there), so every acknowledged
// write outlives a reload. window.lanefire.settingsSaved() resolves once nothing is waiting to be written.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = "/persist";
  var pending = false;
  var writing = false;
  var waiters = [];

  function settle() {
    if (pending || writing) return;
    var done = waiters;
    waiters = [];
    done.forEach(function (resolve) { resolve(); });
  }

  function writeBack() {
    if (writing) return;
    pending = false;
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.warn("lanefire: the settings could not be written to the browser's storage: " + error);
      if (pending) {
        writeBack();
      } else {
        settle();
      }
    });
  }

  // After the call that changed the file has returned: a commit's journal is gone by then.
  function changed(path) {
    if (typeof path !== "string" || path.indexOf(folder + "/") !== 0) return;
    if (pending) return;
    pending = true;
    setTimeout(function () {
      if (!writing) writeBack();
    }, 0);
  }

  function watch() {
    var fileStream = MEMFS.ops_table.file.stream;
    var fsync = fileStream.fsync;
    fileStream.fsync = function (stream) {
      changed(stream.path);
      return fsync ? fsync(stream) : 0;
    };
    ["rename", "unlink"].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var result = original.apply(FS, arguments);
        changed(path);
        return result;
      };
    });
  }

  if (typeof window !== "undefined" && window.lanefire) {
    window.lanefire.settingsSaved = function () {
      return new Promise(function (resolve) {
        waiters.push(resolve);
        settle();
      });
    };
  }

  FS.mkdir(folder);
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (error) {
    console.warn("lanefire: the browser's storage cannot be used; settings last until the page closes: " + error);
    return;
  }
  addRunDependency("lanefire-settings");
  FS.syncfs(true, function (error) {
    if (error) console.warn("lanefire: the stored settings could not be read: " + error);
    watch();
    removeRunDependency("lanefire-settings");
  });
});
