"use strict";
// One run of the engine's module on a picture: the page starts a worker for
// each run and ends it when a newer run starts, so a run is never waited on.

// The few system calls the C library of the module makes: the converter's
// progress clock, and writes to standard error, which the page drops.
function systemCalls(memory) {
  const view = () => new DataView(memory().buffer);
  return {
    clock_time_get(id, precision, at) {
      view().setBigUint64(at, BigInt(Math.round(performance.now() * 1e6)), true);
      return 0;
    },
    fd_write(fd, iovs, count, written) {
      let total = 0;
      for (let i = 0; i < count; i++) total += view().getUint32(iovs + i * 8 + 4, true);
      view().setUint32(written, total, true);
      return 0;
    },
    fd_close: () => 0,
    fd_seek: () => 70,  // ESPIPE: nothing to seek
  };
}

const utf8 = new TextDecoder("utf-8", { fatal: true });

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
  run.murgle_set_options(...options.numbers);
  run.murgle_set_max_pixels(options.maxPixels);
  let status;
  try {
    status = run.murgle_convert();
  } catch (e) {
    // A trap: the module ran out of memory (it has no other way to fail).
    self.postMessage({ error: "not enough memory to convert this image" });
    return;
  }
  const read = (pointer, size) => utf8.decode(new Uint8Array(run.memory.buffer, pointer, size));
  self.postMessage({
    status,
    error: read(run.murgle_error(), run.murgle_error_size()),
    text: read(run.murgle_text(), run.murgle_text_size()),
    preview: read(run.murgle_preview(), run.murgle_preview_size()),
    ms: Math.round(performance.now() - started),
  });
};
