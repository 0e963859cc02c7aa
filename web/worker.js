"use strict";
// One run of the engine's module on a picture: the page starts a worker for
// each run and ends it when a newer run starts, so a run is never waited on.

// The few system calls the C library of the module may make. It reads no
// file and no clock the run depends on.
function systemCalls(memory) {
  const view = () => new DataView(memory().buffer);
  return {
    fd_write(fd, iovs, count, written) {
      let total = 0;
      for (let i = 0; i < count; i++) total += view().getUint32(iovs + i * 8 + 4, true);
      view().setUint32(written, total, true);
      return 0;
    },
    fd_close: () => 0,
    fd_seek: () => 70,  // ESPIPE: nothing to seek
    fd_fdstat_get: () => 8,  // EBADF
    proc_exit(code) { throw new Error(`the engine stopped (${code})`); },
    environ_sizes_get(count, size) { view().setUint32(count, 0, true); view().setUint32(size, 0, true); return 0; },
    environ_get: () => 0,
  };
}

self.onmessage = async (event) => {
  const { module, picture, options } = event.data;
  const started = performance.now();
  let instance;
  const imports = { wasi_snapshot_preview1: systemCalls(() => instance.exports.memory) };
  instance = await WebAssembly.instantiate(module, imports);
  const run = instance.exports;
  run._initialize();
  const at = run.murgle_picture_buffer(picture.width, picture.height);
  if (!at) {
    self.postMessage({ error: "not enough memory to convert this image" });
    return;
  }
  new Uint8Array(run.memory.buffer, at, picture.width * picture.height * 4).set(new Uint8Array(picture.rgba));
  run.murgle_take_picture(at, picture.width, picture.height, picture.alpha ? 1 : 0);
  const shownAt = run.murgle_shown_picture(options.border ? 1 : 0, options.blur ? 1 : 0, options.tone,
                                           options.threshold, options.invert ? 1 : 0);
  const width = run.murgle_result_width(), height = run.murgle_result_height();
  const rgb = new Uint8Array(run.memory.buffer, shownAt, width * height * 3).slice();
  self.postMessage({ shown: { width, height, rgb: rgb.buffer }, ms: Math.round(performance.now() - started) },
                   [rgb.buffer]);
};
