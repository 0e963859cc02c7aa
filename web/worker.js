"use strict";
// The engine's module in a worker that holds one picture: the first message
// hands it the picture's file, which it decodes straight into the module's
// memory; later messages only set options and convert again. The page ends
// the worker when a newer run must start while one is under way, so a run
// is never waited on.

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
let run = null;  // the module's exports, once the picture is in its memory
let held = null;  // where the picture's pixels are in the module's memory: { at, width, height, order }

/// How long each stage took, in ms, for the page's data-stages.
function stageClock() {
  const stages = [];
  let mark = performance.now();
  const stage = (name) => {
    const now = performance.now();
    stages.push([name, Math.round(now - mark)]);
    mark = now;
  };
  return { stages, stage };
}

/// The upright RGBA pixels turned back as they are stored with Exif
/// orientation `orientation`, into `out` (the stored size).
function asStored(rgba, width, height, orientation, out) {
  const turned = orientation >= 5;
  const w = turned ? height : width, h = turned ? width : height;
  const from = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
  const to = new Uint32Array(out.buffer, out.byteOffset, w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      // Where the stored pixel (x, y) stands when upright.
      let ux, uy;
      switch (orientation) {
        case 2: ux = w - 1 - x; uy = y; break;
        case 3: ux = w - 1 - x; uy = h - 1 - y; break;
        case 4: ux = x; uy = h - 1 - y; break;
        case 5: ux = y; uy = x; break;
        case 6: ux = h - 1 - y; uy = x; break;
        case 7: ux = h - 1 - y; uy = w - 1 - x; break;
        case 8: ux = y; uy = w - 1 - x; break;
        default: ux = x; uy = y;
      }
      to[y * w + x] = from[uy * width + ux];
    }
  }
  return { width: w, height: h };
}

/// The bitmap's pixels written into `into`, four bytes each; returns their
/// order, "RGBA" or "BGRA". An opaque picture is copied straight from the
/// decoded frame in the order it holds (no conversion on the way); one with
/// alpha is drawn through a canvas, which keeps its colours unpremultiplied.
async function copyPixels(bitmap, alpha, into) {
  if (!alpha && typeof VideoFrame === "function") {
    try {
      const frame = new VideoFrame(bitmap, { timestamp: 0 });
      try {
        const own = { RGBA: "RGBA", RGBX: "RGBA", BGRA: "BGRA", BGRX: "BGRA" }[frame.format];
        await frame.copyTo(into, own ? {} : { format: "RGBA", colorSpace: "srgb" });
        return own || "RGBA";
      } finally {
        frame.close();
      }
    } catch (e) {
      // A browser that cannot: the canvas below.
    }
  }
  // Drawn unscaled into a canvas of the same colour space, the pixels
  // come back exactly as decoded.
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext("2d", { colorSpace: "srgb", willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  into.set(context.getImageData(0, 0, bitmap.width, bitmap.height, { colorSpace: "srgb" }).data);
  return "RGBA";
}

/// A fresh instance of the module.
async function instantiate(module) {
  let instance;
  const imports = { wasi_snapshot_preview1: systemCalls(() => instance.exports.memory) };
  instance = await WebAssembly.instantiate(module, imports);
  instance.exports._initialize();
  return instance;
}
// The instance made before the worker's first picture came, if one was.
let ready = null;

/// Decodes the picture's file into the module's memory; returns an error
/// message, or "" with `stage` told of the stages.
async function takePicture(message, stage) {
  const { module, picture } = message;
  let bitmap;
  try {
    bitmap = await createImageBitmap(picture.blob, picture.alpha
      ? { premultiplyAlpha: "none", colorSpaceConversion: "none" }
      : { colorSpaceConversion: "none" });
  } catch (e) {
    return `the ${picture.format.toUpperCase()} file is damaged: the browser cannot decode it`;
  }
  stage("decode (createImageBitmap)");
  const { width, height } = bitmap;
  if (width * height > picture.maxPixels) {
    bitmap.close();
    return `the image is ${width} x ${height} pixels, more than the limit of ${picture.maxPixels} pixels ` +
      "(raise it with --max-pixels)";
  }
  const instance = await (ready || instantiate(module));
  stage("instantiate the module");
  const at = instance.exports.murgle_picture_buffer(width, height);
  if (!at) {
    bitmap.close();
    return "not enough memory to convert this image";
  }
  stage("room for the pixels");
  const bytes = width * height * 4;
  let size = { width, height }, order;
  if (picture.orientation > 1) {
    // The browser turned the picture upright: turned back here.
    const upright = new Uint8Array(bytes);
    order = await copyPixels(bitmap, picture.alpha, upright);
    size = asStored(upright, width, height, picture.orientation,
                    new Uint8Array(instance.exports.memory.buffer, at, bytes));
  } else {
    order = await copyPixels(bitmap, picture.alpha, new Uint8Array(instance.exports.memory.buffer, at, bytes));
  }
  stage("pixels into the module");
  instance.exports.murgle_take_picture(size.width, size.height, picture.alpha ? 1 : 0, order === "BGRA" ? 1 : 0);
  held = { at, width: size.width, height: size.height, order };
  run = instance.exports;
  message.bitmap = bitmap;
  return "";
}

/// The picture shown small beside the options, made from the decoded
/// bitmap (cheap beside decoding it again).
async function shownSmall(bitmap) {
  const scale = Math.min(1, 320 / bitmap.width, 240 / bitmap.height);
  const small = await createImageBitmap(bitmap, {
    resizeWidth: Math.max(1, Math.round(bitmap.width * scale)),
    resizeHeight: Math.max(1, Math.round(bitmap.height * scale)),
    resizeQuality: "medium",
  });
  bitmap.close();
  return small;
}

self.onmessage = async (event) => {
  const message = event.data;
  if (message.warmUp) {
    // A spare worker makes its instance while it waits for a picture.
    ready = instantiate(message.module);
    return;
  }
  const { number } = message;
  const { stages, stage } = stageClock();
  if (message.picture) {
    const error = await takePicture(message, stage);
    if (error) {
      self.postMessage({ number, error, pictureRefused: true });
      return;
    }
  }
  if (message.pixelsOnly) {
    // The pixels the module reads, as RGBA, for checking the decoding.
    const rgba = new Uint8Array(run.memory.buffer, held.at, held.width * held.height * 4).slice();
    if (held.order === "BGRA") {
      for (let i = 0; i < rgba.length; i += 4) [rgba[i], rgba[i + 2]] = [rgba[i + 2], rgba[i]];
    }
    self.postMessage({ number, width: held.width, height: held.height, rgba: rgba.buffer }, [rgba.buffer]);
    return;
  }
  run.murgle_set_options(...message.options.numbers);
  run.murgle_set_max_pixels(message.options.maxPixels);
  let status;
  try {
    status = run.murgle_convert();
  } catch (e) {
    // A trap: the module ran out of memory (it has no other way to fail).
    run = null;
    self.postMessage({ number, error: "not enough memory to convert this image", pictureRefused: !!message.picture });
    return;
  }
  stage("prepare and run (module)");
  const read = (pointer, size) => utf8.decode(new Uint8Array(run.memory.buffer, pointer, size));
  self.postMessage({
    number,
    status,
    error: read(run.murgle_error(), run.murgle_error_size()),
    text: read(run.murgle_text(), run.murgle_text_size()),
    preview: read(run.murgle_preview(), run.murgle_preview_size()),
    stages,
  });
  if (message.bitmap) {
    const small = await shownSmall(message.bitmap);
    self.postMessage({ number, shown: small }, [small]);
  }
};
