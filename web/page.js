"use strict";
// The page: options from the controls and the URL query (whose keys are
// the converter's long option names), pictures from a file, a drop, a
// paste or the query's `src`, decoded by the browser into the pixels the
// converter reads, and a run in a worker, replaced when a newer one starts.


// The converter's options, from its own option table (built into the page
// as JSON): name, kind, range, words, help line and message for a bad value.
const TABLE = JSON.parse(document.getElementById("option-table").textContent);
// Those the page offers, in the order it shows them.
const OFFERED = ["columns", "rows", "threshold", "dither", "invert", "fill", "tint", "width", "height", "no-border",
  "blur", "no-speed", "block", "split", "line-breaks", "max-length", "count", "max-pixels", "no-orient"];
const OPTIONS = OFFERED.map((name) => {
  const row = TABLE.options.find((o) => o.name === name);
  if (!row) throw new Error(`the converter has no option --${name}`);
  return row;
});

const $ = (id) => document.getElementById(id);
const form = $("options");

// ---------------------------------------------------------------- options

function buildControls() {
  for (const option of OPTIONS) {
    const label = document.createElement("label");
    label.htmlFor = "option-" + option.name;
    // The option's name, and below it the converter's help line for it.
    label.textContent = option.name;
    const help = document.createElement("small");
    help.textContent = option.help;
    help.className = "help";
    let control;
    if (option.kind === "switch") {
      control = document.createElement("input");
      control.type = "checkbox";
    } else if (option.words && option.min === undefined) {
      control = document.createElement("select");
      const none = document.createElement("option");
      none.value = "";
      none.textContent = "(default)";
      control.append(none);
      for (const word of option.words) {
        const item = document.createElement("option");
        item.value = item.textContent = word;
        control.append(item);
      }
    } else {
      control = document.createElement("input");
      control.type = option.kind === "number" ? "number" : "text";
      if (option.kind === "number") {
        control.min = option.min;
        if (option.max) control.max = option.max;
      }
    }
    control.id = "option-" + option.name;
    control.name = option.name;
    control.title = option.help;
    form.append(label, control, help);
  }
}

function control(name) {
  return form.elements.namedItem(name);
}

/// Sets the controls from a URL query; returns the complaint about the
/// first key or value the converter would refuse, or "".
function applyQuery(query) {
  for (const [key, value] of query) {
    if (key === "src") continue;
    const option = OPTIONS.find((o) => o.name === key);
    if (!option) return `the page has no option --${key}`;
    const input = control(key);
    if (option.kind === "switch") {
      if (value !== "" && value !== "1" && value !== "true") return `--${key} takes no value`;
      input.checked = true;
    } else if (input.tagName === "SELECT" && !option.words.includes(value)) {
      return option.bad.replace("@VALUE@", value);
    } else {
      input.value = value;
    }
  }
  return "";
}

/// A value the option takes, as a number or a word, or undefined when it
/// takes no such value (the converter's rules: a word of its list, or a
/// whole number in its range).
function valueOf(option, text) {
  if (option.words && option.words.includes(text)) return text;
  if (option.min === undefined) return option.words ? undefined : text;
  if (!/^[0-9]+$/.test(text) || +text < option.min || (option.max && +text > option.max)) return undefined;
  return +text;
}

/// The options the controls hold, checked as the converter checks them:
/// { values } or { error }.
function readOptions() {
  const values = {};
  for (const option of OPTIONS) {
    const input = control(option.name);
    if (option.kind === "switch") {
      values[option.name] = input.checked;
      continue;
    }
    const text = input.value.trim();
    if (text === "") continue;
    const value = valueOf(option, text);
    if (value === undefined) return { error: option.bad.replace("@VALUE@", text) };
    values[option.name] = value;
  }
  if (values.dither && values.threshold !== undefined)
    return { error: "--threshold and --dither both make the picture black and white: give one of them" };
  return { values };
}

/// The most pixels a picture may have.
function maxPixels(values) {
  return values["max-pixels"] || TABLE.defaults["max-pixels"];
}

/// The tone the run's preparation makes: 0 colours, 1 a fixed threshold,
/// 2 Otsu's, 3 dithered.
function toneOf(values) {
  if (values.dither) return 3;
  if (values.threshold === "auto") return 2;
  if (values.threshold !== undefined) return 1;
  return 0;
}

// ---------------------------------------------------------------- pictures

/// The kind of picture the bytes hold, by their first bytes.
function formatOf(bytes) {
  const starts = (...b) => b.every((v, i) => bytes[i] === v);
  if (starts(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)) return "png";
  if (starts(0xff, 0xd8, 0xff)) return "jpeg";
  if (starts(0x47, 0x49, 0x46, 0x38)) return "gif";
  if (starts(0x52, 0x49, 0x46, 0x46) && String.fromCharCode(...bytes.subarray(8, 12)) === "WEBP") return "webp";
  if (starts(0x42, 0x4d)) return "bmp";
  return "";
}

let crcTable = null;
function crc32(bytes, start, end) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let c = 0xffffffff;
  for (let i = start; i < end; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/// What the PNG's chunks say: { alpha, damage }. The browser draws what it
/// can of a damaged file without a word, where the converter refuses it.
function pngFacts(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 8, alpha = false;
  while (at + 12 <= bytes.length) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (at + 12 + length > bytes.length) break;
    if (crc32(bytes, at + 4, at + 8 + length) !== view.getUint32(at + 8 + length))
      return { alpha, damage: `the PNG file is damaged: its ${type} chunk fails its check` };
    if (type === "IHDR") alpha = (bytes[at + 8 + 9] & 4) !== 0;
    if (type === "tRNS") alpha = true;
    if (type === "IEND") return { alpha, damage: "" };
    at += 12 + length;
  }
  return { alpha, damage: "the PNG file is damaged: it ends before its last chunk" };
}

/// Whether the JPEG ends where its data ends (the end-of-picture marker,
/// perhaps followed by padding).
function jpegDamage(bytes) {
  for (let i = bytes.length - 2; i >= Math.max(0, bytes.length - 4096); i--)
    if (bytes[i] === 0xff && bytes[i + 1] === 0xd9) return "";
  return "the JPEG file is damaged: it ends before its last picture data";
}

/// Whether a JPEG's frame has four components (CMYK or YCCK).
function jpegIsCmyk(bytes) {
  for (let i = 2; i + 9 < bytes.length;) {
    if (bytes[i] !== 0xff) return false;
    const marker = bytes[i + 1];
    const length = (bytes[i + 2] << 8) | bytes[i + 3];
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
      return bytes[i + 9] === 4;
    i += 2 + length;
  }
  return false;
}

/// The Exif orientation (1 to 8) of a JPEG's APP1 segment or a PNG's eXIf
/// chunk before the picture data, found by the converter's rules; 1 when
/// there is none.
function storedOrientation(bytes, format) {
  const get = (at, size, big) => {
    let v = 0;
    for (let i = 0; i < size; i++) v = v * 256 + bytes[at + (big ? i : size - 1 - i)];
    return v;
  };
  const inTiff = (start, size) => {
    if (size < 8) return 1;
    const order = String.fromCharCode(...bytes.subarray(start, start + 4));
    if (order !== "MM\0*" && order !== "II*\0") return 1;
    const big = order === "MM\0*";
    const ifd = get(start + 4, 4, big);
    if (ifd > size || size - ifd < 2) return 1;
    const count = get(start + ifd, 2, big);
    for (let i = 0; i < count; i++) {
      const entry = ifd + 2 + i * 12;
      if (entry + 12 > size) return 1;
      if (get(start + entry, 2, big) === 274 && get(start + entry + 2, 2, big) === 3) {
        const value = get(start + entry + 8, 2, big);
        return value >= 1 && value <= 8 ? value : 1;
      }
    }
    return 1;
  };
  if (format === "jpeg") {
    for (let at = 2, segment = 0; segment < 1024 && at + 4 <= bytes.length; segment++) {
      if (bytes[at] !== 0xff) return 1;
      if (bytes[at + 1] === 0xff) { at++; continue; }
      if (bytes[at + 1] === 0xda || bytes[at + 1] === 0xd9) return 1;
      const length = get(at + 2, 2, true);
      if (length < 2) return 1;
      if (bytes[at + 1] === 0xe1 && length >= 8 && at + 2 + length <= bytes.length &&
          String.fromCharCode(...bytes.subarray(at + 4, at + 10)) === "Exif\0\0")
        return inTiff(at + 10, length - 8);
      at += 2 + length;
    }
  } else if (format === "png") {
    for (let at = 8, chunk = 0; chunk < 4096 && at + 8 <= bytes.length; chunk++) {
      const length = get(at, 4, true);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      if (type === "IDAT" || type === "IEND") return 1;
      if (type === "eXIf") return length <= 65536 && at + 8 + length <= bytes.length ? inTiff(at + 8, length) : 1;
      at += 12 + length;
    }
  }
  return 1;
}

/// What the page learns of a picture from its bytes before the browser
/// decodes it: { picture } to hand the worker, or { error }. `note` says
/// where the browser's pixels may not be the converter's.
async function checkPicture(blob, values) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const format = formatOf(bytes);
  if (!format) return { error: "this file is not a picture the page can read (PNG, JPEG, GIF, WebP or BMP)" };
  let alpha = false, note = "";
  if (format === "png") {
    const facts = pngFacts(bytes);
    if (facts.damage) return { error: facts.damage };
    alpha = facts.alpha;
    if (alpha) note = "This PNG has transparency: the browser gives the colours of its partly transparent pixels " +
      "only approximately, so this text may differ from the converter's.";
  } else if (format === "jpeg") {
    const damage = jpegDamage(bytes);
    if (damage) return { error: damage };
    if (jpegIsCmyk(bytes)) note = "This is a CMYK JPEG: the browser turns it into RGB its own way, so this text " +
      "may differ from the converter's.";
  } else {
    note = `The browser decodes ${format.toUpperCase()} pictures its own way, so this text may differ from the ` +
      "converter's (it is the same for PNG and JPEG).";
    alpha = format !== "bmp";
  }
  return {
    picture: {
      blob, format, alpha, note,
      // The browser turns the picture upright; with --no-orient the worker
      // turns it back (the browser cannot be asked to leave it).
      orientation: values["no-orient"] ? storedOrientation(bytes, format) : 1,
      maxPixels: maxPixels(values),
    },
  };
}

// ---------------------------------------------------------------- runs

const moduleReady = (async () => {
  const text = $("module").textContent.trim();
  const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  return WebAssembly.compile(bytes);
})();
const workerUrl = URL.createObjectURL(new Blob([$("worker-source").textContent], { type: "text/javascript" }));

// The worker holds the decoded picture between runs, so a changed option
// converts again without decoding again; a run that must give way to a
// newer one ends the worker, and the next starts a fresh one.
let worker = null;     // { thread, holds (the picture it decoded), busy }
let runNumber = 0;     // the newest run; older results are dropped
let runStarted = 0;    // when it started (performance.now())
let loaded = null;     // the picture whose text is shown: { name, blob, format, alpha, note, ... }
let result = null;     // the last finished run: { text, preview }

// How long each stage of the newest run took, in ms, for the benchmark
// (kept in the status's data-stages).
let stages = [], stageMark = 0;
function stage(name, ms) {
  const now = performance.now();
  stages.push([name, Math.round(ms !== undefined ? ms : now - stageMark)]);
  if (ms === undefined) stageMark = now;
}

function setStatus(message, isError) {
  $("status").textContent = message;
  $("status").classList.toggle("error", !!isError);
}

// A worker started ahead, with its module instance made, for the next
// picture or the next run that cannot wait: starting one costs a run tens
// of milliseconds.
let spare = null;
function makeSpare() {
  if (spare) return;
  spare = new Worker(workerUrl);
  const mine = spare;
  moduleReady.then((module) => mine.postMessage({ warmUp: true, module }));
}
function takeSpare() {
  makeSpare();
  const thread = spare;
  spare = null;
  return thread;
}

function endWorker() {
  if (worker) worker.thread.terminate();
  worker = null;
}

/// A run's message from the worker: its text, its error, or the picture
/// shown small.
function fromWorker(mine, picture, message) {
  if (mine !== worker) return;
  if (message.shown) {
    const canvas = $("shown");
    canvas.width = message.shown.width;
    canvas.height = message.shown.height;
    canvas.getContext("2d").drawImage(message.shown, 0, 0);
    message.shown.close();
    canvas.hidden = false;
    return;
  }
  if (message.number !== runNumber) return;
  worker.busy = false;
  // A picture the browser cannot decode, or too large: the last one and
  // its text stay.
  if (message.pictureRefused) {
    endWorker();
    setStatus(`${picture.name}: ${message.error}`, true);
    return;
  }
  loaded = picture;
  // 0: the text; 3: the text, though a row is longer than the split size;
  // else no text, and the last one stays.
  if (message.status !== 0 && message.status !== 3) {
    if (message.status === undefined) endWorker();
    setStatus(`${picture.name}: ${message.error}`, true);
    return;
  }
  const inWorker = message.stages.reduce((sum, [, ms]) => sum + ms, 0);
  stage("worker start, messages", performance.now() - stageMark - inWorker);
  for (const [name, ms] of message.stages) stage("  " + name, ms);
  stageMark = performance.now();
  result = { text: message.text, preview: message.preview };
  $("text").textContent = message.text;
  $("preview").srcdoc = message.preview;
  $("exactness").textContent = picture.note;
  for (const id of ["copy", "download-text", "download-preview"]) $(id).disabled = false;
  const ms = Math.round(performance.now() - runStarted);
  if (message.status === 3) setStatus(`${picture.name}: ${message.error.replace(/\s+/g, " ")}`, true);
  else setStatus(`${picture.name}: converted in ${ms} ms (${message.text.length} characters)`);
  stage("text and preview shown");
  $("status").dataset.stages = JSON.stringify(stages);
  makeSpare();
}

/// The options as the module takes them (murgle_set_options): a value
/// that sets something else in the converter is passed on as what it sets;
/// -1 leaves the converter's default.
function moduleOptions(values) {
  const sets = (name) => {
    const value = values[name];
    return value === undefined ? -1 : OPTIONS.find((o) => o.name === name).sets[value];
  };
  const given = (value) => (value === undefined ? -1 : value);
  const numbers = [
    given(values.columns), given(values.rows), toneOf(values),
    typeof values.threshold === "number" ? values.threshold : -1, values.invert ? 1 : 0,
    sets("fill"), sets("tint"), given(values.width), given(values.height),
    values["no-border"] ? 0 : 1, values.blur ? 1 : 0, values["no-speed"] ? 0 : 1, values.block ? 1 : 0,
    given(values.split), sets("line-breaks"), given(values["max-length"]), sets("count"),
  ];
  return { numbers, maxPixels: maxPixels(values) };
}

/// Starts a run of `picture` (the loaded one by default) with the
/// controls' options, ending any run still under way.
async function convert(picture = loaded) {
  if (!picture) return;
  const options = readOptions();
  if (options.error) {
    setStatus(options.error, true);
    return;
  }
  const number = ++runNumber;
  runStarted = performance.now();
  // A new picture's stages began with reading its file.
  if (picture === loaded) {
    stages = [];
    stageMark = runStarted;
  }
  setStatus(`${picture.name}: converting…`);
  const message = { number, options: moduleOptions(options.values) };
  if (!worker || worker.busy || worker.holds !== picture) {
    endWorker();
    const thread = takeSpare();
    worker = { thread, holds: picture, busy: false };
    const mine = worker;
    thread.onmessage = (event) => fromWorker(mine, picture, event.data);
    thread.onerror = (event) => {
      event.preventDefault();
      fromWorker(mine, picture, { number, error: "the run failed: " + (event.message || "the page's engine stopped"),
                                  pictureRefused: picture !== loaded });
    };
    message.module = await moduleReady;
    message.picture = picture;
    if (mine !== worker) return;
  }
  worker.busy = true;
  worker.thread.postMessage(message);
}

/// The pixels the module is given for the picture in `blob`, as RGBA, with
/// what the page says of them: { width, height, alpha, note, rgba } or
/// { error }. The run's own decoding, for checking it against the
/// converter's readers.
async function decodedPixels(blob) {
  const got = await checkPicture(blob, {});
  if (got.error) return got;
  const thread = new Worker(workerUrl);
  try {
    const answer = await new Promise((done, failed) => {
      thread.onmessage = (event) => done(event.data);
      thread.onerror = (event) => failed(new Error(event.message));
      moduleReady.then((module) => thread.postMessage({ number: 0, module, picture: got.picture, pixelsOnly: true }));
    });
    if (answer.error) return { error: answer.error };
    return { ...answer, alpha: got.picture.alpha, note: got.picture.note };
  } finally {
    thread.terminate();
  }
}

/// Reads a picture; a bad one leaves the last result in place.
async function load(blob, name) {
  const options = readOptions();
  if (options.error) {
    setStatus(options.error, true);
    return;
  }
  stages = [];
  stageMark = performance.now();
  setStatus(`${name}: reading…`);
  const got = await checkPicture(blob, options.values);
  if (got.error) {
    setStatus(`${name}: ${got.error}`, true);
    return;
  }
  stage("read and check the file");
  convert({ name, ...got.picture });
}

/// The picture at the query's `src`, read as the page's own file (from
/// file:// too, where fetch cannot go).
function loadAddress(address) {
  const request = new XMLHttpRequest();
  request.open("GET", address);
  request.responseType = "blob";
  request.onload = () => {
    if (request.status === 0 || request.status === 200) load(request.response, address.split("/").pop() || address);
    else setStatus(`${address}: the picture cannot be read (${request.status})`, true);
  };
  request.onerror = () => setStatus(`${address}: the picture cannot be read`, true);
  request.send();
}

// ---------------------------------------------------------------- actions

function download(text, name, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function baseName() {
  return (loaded ? loaded.name.replace(/\.[^.]*$/, "") : "picture") || "picture";
}

function wireActions() {
  $("file").addEventListener("change", (event) => {
    const file = event.target.files[0];
    if (file) load(file, file.name);
  });
  const drop = $("drop");
  drop.addEventListener("dragover", (event) => { event.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    const file = event.dataTransfer.files[0];
    if (file) load(file, file.name);
  });
  document.addEventListener("paste", (event) => {
    const item = [...event.clipboardData.items].find((i) => i.kind === "file");
    if (item) load(item.getAsFile(), "pasted picture");
  });
  form.addEventListener("input", (event) => {
    // These two act on reading the picture: it is read again.
    if (loaded && (event.target.name === "no-orient" || event.target.name === "max-pixels"))
      load(loaded.blob, loaded.name);
    else convert();
  });
  form.addEventListener("submit", (event) => event.preventDefault());
  $("copy").addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(result.text);
      setStatus("The text is copied.");
    } catch (e) {
      setStatus("The browser did not let the page copy: " + e.message, true);
    }
  });
  $("download-text").addEventListener("click", () => download(result.text, baseName() + ".txt", "text/plain"));
  $("download-preview").addEventListener("click",
    () => download(result.preview, baseName() + ".xhtml", "application/xhtml+xml"));
}

buildControls();
wireActions();
makeSpare();
{
  const query = new URLSearchParams(location.search);
  const complaint = applyQuery(query) || readOptions().error;
  if (complaint) setStatus(complaint, true);
  else if (query.get("src")) loadAddress(query.get("src"));
}
