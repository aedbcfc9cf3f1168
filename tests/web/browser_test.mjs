// The browser version in Debian's Chromium (headless, software WebGL), driven with touch events.
//
//   node browser_test.mjs            every check, on the tablet and the wide-phone shape
//
// It serves build-web/web on 127.0.0.1 and reads the child's visit that the desktop recorded
// (build/wwtests --gtest_filter='*WebVisitExport*' with WW_WEB_VISIT_DIR): the page plays it in
// the game's own steps and must go through the same scenes at the same game times with pictures
// like the desktop's, through to the reward; then the same touches come as real touch events by
// the clock, through every activity of the round, on both shapes. Also: sound waits for the first touch, a reload keeps the language, a
// broken asset is logged and the game goes on, Escape and the history back are the back key, the
// canvas follows the page. Figures (sizes, first frame, frame times, heap) go to figures.json.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { results, figures, check, sleep, waitFor, hasLine } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webDir = path.resolve(process.env.WW_WEB_DIR || path.join(root, 'build-web/web'));
const visitDir = path.resolve(process.env.WW_WEB_VISIT_DIR || path.join(root, 'build-web/visit'));
const outDir = path.resolve(process.env.WW_WEB_OUT || path.join(root, 'build-web/browser-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(outDir, { recursive: true });

const SHAPES = [
  { name: 'tablet', width: 1024, height: 768 },
  { name: 'wide', width: 1136, height: 640 },
];
// A picture may differ from the desktop's by the rasterisers' rounding at edges, not in content.
const SHOT_MEAN_TOLERANCE = 3.0;      // mean absolute difference per channel, of 255
const SHOT_PIXELS_TOLERANCE = 0.02;   // share of pixels off by more than 64 in a channel
// The broken asset: a picture the main screen shows, cut to garbage in the packed assets.
const BROKEN_ASSET = '/assets/camera.png';

// --soak SCRIPT: the child-like player's script (build/wigglewoof-soak --script-out) played in the
// page, the heap sampled each simulated minute. Not part of CI.
const soakAt = process.argv.indexOf('--soak');
const soakScript = soakAt > 0 ? path.resolve(process.argv[soakAt + 1] || '') : '';

// A headless-driver script as the page's recorded inputs: each touch before the step the driver
// would have queued it at (a touch takes a step, a wait its steps). Trips to the background and
// host callbacks have no place in the page's replay and are left out.
function scriptToInputs(text) {
  const out = [];
  let f = 0;
  const stepsOf = (s) => Math.round(Number(s) * 60);
  for (const raw of text.split('\n')) {
    const w = raw.replace(/#.*/, '').trim().split(/\s+/);
    if (!w[0]) continue;
    const touch = (p, id, x, y) => { out.push({ f, p, id: Number(id), x: Number(x), y: Number(y) }); f += 1; };
    if (w[0] === 'wait') f += stepsOf(w[1]);
    else if (w[0] === 'tap') { touch('down', 1, w[1], w[2]); touch('up', 1, w[1], w[2]); }
    else if (w[0] === 'down' || w[0] === 'move' || w[0] === 'up') touch(w[0], w[1], w[2], w[3]);
    else if (w[0] === 'drag') {
      const [id, x1, y1, x2, y2] = w.slice(1, 6).map(Number);
      const n = Math.max(1, stepsOf(w[6]));
      touch('down', id, x1, y1);
      for (let i = 1; i <= n; ++i) touch('move', id, x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
      touch('up', id, x2, y2);
    } else if (w[0] === 'back') { out.push({ f, p: 'back' }); f += 1; }
  }
  return out;
}

// --- the server ---------------------------------------------------------------------------------
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.jsonl': 'text/plain', '.data': 'application/octet-stream',
  '.metadata': 'application/json' };
let broken = null;
// The bundle that holds the broken asset (bundles.json names each bundle's files and their spans).
function brokenAssets() {
  if (broken) return broken;
  const index = JSON.parse(fs.readFileSync(path.join(webDir, 'bundles.json'), 'utf8'));
  const name = BROKEN_ASSET.slice(index.root.length + 1);
  const bundle = index.bundles.find((b) => b.files.some((f) => f[0] === name));
  if (!bundle) throw new Error(`${BROKEN_ASSET} is not in the bundles`);
  const [, start, end] = bundle.files.find((f) => f[0] === name);
  const data = Buffer.from(fs.readFileSync(path.join(webDir, bundle.url)));
  // The PNG signature stays, the rest is garbage: a file that starts like a picture and is none.
  for (let i = start + 8; i < end; ++i) data[i] = (i * 7919) & 0xff;
  broken = { url: '/' + bundle.url, data };
  return broken;
}
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  let p = decodeURIComponent(url.pathname);
  let base = webDir;
  if (p === '/soak.jsonl' && soakScript) {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end(scriptToInputs(fs.readFileSync(soakScript, 'utf8')).map((i) => JSON.stringify(i)).join('\n') + '\n');
    return;
  }
  if (p.startsWith('/visit/')) { base = visitDir; p = p.slice('/visit'.length); }
  else if (p.startsWith('/broken/')) {
    p = p.slice('/broken'.length);
    if (p === brokenAssets().url) {
      res.writeHead(200, { 'Content-Type': TYPES['.data'] });
      res.end(brokenAssets().data);
      return;
    }
  }
  if (p.endsWith('/')) p += 'index.html';
  const file = path.join(base, path.normalize(p));
  if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end('not found');
    return;
  }
  res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- the browser --------------------------------------------------------------------------------
const args = ['--use-gl=angle', '--use-angle=swiftshader-webgl', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  // As on a phone: no sound before the first touch.
  '--autoplay-policy=user-gesture-required',
  // Frames keep coming while nobody looks at the headless window.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, protocolTimeout: 600000 });

// A page in a context of its own (its own IndexedDB), with the console gathered.
async function openPage(shape, { context } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: shape.width, height: shape.height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const log = { lines: [], scenes: [], errors: [], warnings: [], settings: [], sounds: [], music: [] };
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    if (text.startsWith('[trace] ')) {
      let e = null;
      try { e = JSON.parse(text.slice(8)); } catch (err) { log.errors.push('bad trace line: ' + text); }
      if (e && e.kind === 'scene') log.scenes.push({ t: e.t, name: e.name });
      if (e && e.kind === 'sound') log.sounds.push(e);
      if (e && e.kind === 'setting') log.settings.push(e);
      if (e && e.kind === 'music') log.music.push({ t: e.t, file: e.file });
      return;
    }
    if (m.type() === 'error') {
      // The browser's own line for a missing favicon and the like are no game errors; none is expected.
      log.errors.push(text);
    }
    // The game's warnings carry its prefix; the browser's own notes (deprecations, GL driver) do not.
    if (text.startsWith('warning: ') || text.startsWith('error: ')) log.warnings.push(text);
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  return { ctx, page, log };
}

const sceneNames = (scenes) => scenes.map((s) => s.name).join(' > ');

function readVisit(file) {
  return fs.readFileSync(path.join(visitDir, file), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

// Design units (origin bottom left) to page pixels: the design fills the page exactly.
function toPixels(shape, design, x, y) {
  return { x: x * shape.width / design[0], y: (design[1] - y) * shape.height / design[1] };
}

// Plays recorded inputs as real touch events (the browser's input pipeline, through DevTools),
// each once the game has taken the steps it came after. The events are sent without waiting for
// each to be handled, in order, so a drag keeps the game's pace. `onGate` is called when the game
// waits for a grown-up; the inputs wait meanwhile and the rest of the visit moves on by that much.
async function playTouches(page, log, shape, design, inputs, { onGate, stopAfterGate, onStep } = {}) {
  await waitFor(() => page.evaluate(() => !!(window.Module && Module.calledRun)), 20000, 'the game to start');
  const cdp = await page.createCDPSession();
  const steps = () => page.evaluate(() => Module._ww_web_steps());
  const gateLines = () => log.lines.filter((l) => l.startsWith('[share] waiting for a grown-up'));
  const sent = [];
  const send = (type, id, at) => sent.push(cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: at ? [{ x: at.x, y: at.y, id, radiusX: 4, radiusY: 4, force: 0.5 }] : [] }));
  let offset = 0, gatesSeen = 0, n = 0, now = await steps();
  for (const input of inputs) {
    if (input.p === 'shot') continue;
    ++n;
    if (onStep) await onStep(n);
    if (process.env.WW_WEB_VERBOSE && n % 500 === 0) console.log(`  input ${n}/${inputs.length} for step ${input.f + offset}, game at ${now}`);
    for (;;) {
      if (onGate && gateLines().length > gatesSeen) {
        gatesSeen = gateLines().length;
        await Promise.all(sent.splice(0));
        const before = await steps();
        await onGate(gateLines().pop(), cdp);
        if (stopAfterGate) {
          await cdp.detach();
          return;
        }
        offset += (await steps()) - before;
      }
      const due = input.f + offset;
      if (now >= due) break;
      // About a frame before it is due, then step by step.
      await sleep(Math.max(1, (due - now) * 1000 / 60 - 12));
      now = await steps();
    }
    const at = input.x !== undefined ? toPixels(shape, design, input.x, input.y) : null;
    if (input.p === 'back') sent.push(page.keyboard.press('Escape'));
    else if (input.p === 'down') send('touchStart', input.id, at);
    else if (input.p === 'move') send('touchMove', input.id, at);
    else if (input.p === 'up') send('touchEnd', input.id, at);
  }
  await Promise.all(sent);
  await cdp.detach();
}

// Compares the page's pictures with the desktop's, in the page (its canvas decodes both).
async function compareShots(page, shape) {
  return page.evaluate(async (shapeName) => {
    const load = (src) => new Promise((ok, fail) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = () => fail(new Error('cannot load ' + src.slice(0, 80)));
      img.src = src;
    });
    const pixels = (img, w, h) => {
      const c = document.createElement('canvas');
      c.width = w; c.height = h;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const out = [];
    for (const [name, shot] of Object.entries(wwPage.shots)) {
      try {
        const ours = await load(shot.png);
        const theirs = await load('/visit/desktop-' + shapeName + '/' + name);
        const w = ours.width, h = ours.height;
        const a = pixels(ours, w, h), b = pixels(theirs, w, h);
        let sum = 0, off = 0;
        for (let i = 0; i < a.length; i += 4) {
          let worst = 0;
          for (let k = 0; k < 3; ++k) {
            const d = Math.abs(a[i + k] - b[i + k]);
            sum += d;
            if (d > worst) worst = d;
          }
          if (worst > 64) ++off;
        }
        out.push({ name, mean: sum / (w * h * 3), off: off / (w * h), size: [w, h, theirs.width, theirs.height] });
      } catch (e) {
        out.push({ name, error: String(e) });
      }
    }
    return out;
  }, shape.name);
}

function savePicture(dataUrl, file) {
  fs.writeFileSync(file, Buffer.from(dataUrl.replace(/^data:image\/png;base64,/, ''), 'base64'));
}

// --- the checks ---------------------------------------------------------------------------------

// The page plays the recorded visit in the game's own steps: the same scenes at the same times.
// The visit's touches as real touch events (DevTools), one finger each, in order, as fast as the
// page takes them; the page holds each until the game reaches the step it was recorded before, and
// the game waits at a step whose touch has not come (the page's lock step).
async function sendInLockstep(page, shape, design, inputs, done) {
  await waitFor(() => page.evaluate(() => !!(window.Module && Module.calledRun)), 20000, 'the game to start');
  const cdp = await page.createCDPSession();
  const fingers = new Map();
  const type = { down: 'touchStart', move: 'touchMove', up: 'touchEnd' };
  let sent = 0;
  for (let i = 0; i < inputs.length; ++i) {
    const input = inputs[i];
    if (!type[input.p]) continue;
    const at = toPixels(shape, design, input.x, input.y);
    const last = fingers.get(input.id);
    if (input.p === 'move' && last && last.x === at.x && last.y === at.y) {
      // Nothing moved: the browser raises no event for it, so the page queues it as recorded.
      await page.evaluate((k) => Module._ww_web_as_recorded(k), i);
      continue;
    }
    if (input.p === 'up') fingers.delete(input.id);
    else fingers.set(input.id, at);
    // Each event waits for the page to take it: the browser would merge moves sent faster.
    await cdp.send('Input.dispatchTouchEvent', {
      type: type[input.p], touchPoints: [{ x: at.x, y: at.y, id: input.id, radiusX: 4, radiusY: 4, force: 0.5 }] });
    ++sent;
  }
  // The game waiting for a touch that was sent means it was lost on the way.
  let due = -1, since = Date.now();
  while (!done()) {
    const now = await page.evaluate(() => Module._ww_web_due());
    if (now !== due) { due = now; since = Date.now(); }
    if (due >= 0 && Date.now() - since > 5000) {
      console.log(`  (the game waits for touch ${due}, sent but never taken)`);
      break;
    }
    await sleep(50);
  }
  await cdp.detach();
  return sent;
}

async function replayVisit(shape) {
  const summary = JSON.parse(fs.readFileSync(path.join(visitDir, `visit-${shape.name}.json`), 'utf8'));
  const inputs = readVisit(`visit-${shape.name}.jsonl`);
  const { ctx, page, log } = await openPage(shape);
  await page.goto(`${origin}/?seed=${summary.seed}&stats=1&speed=8&lockstep=1&replay=/visit/visit-${shape.name}.jsonl`);
  const expected = summary.scenes;
  const started = Date.now();
  const played = () => hasLine(log, '[web] the recorded visit has been played') && log.scenes.length >= expected.length;
  const touches = await sendInLockstep(page, shape, summary.design, inputs, () => played() || Date.now() - started > 600000);
  await waitFor(played, 10000, `the ${shape.name} visit`);
  check(`${shape.name}: the whole visit's touches came as touch events`, touches > 0 && played(),
    `${touches} touch events of ${inputs.filter((i) => i.p !== 'shot' && i.p !== 'back').length} recorded touches in ${Math.round((Date.now() - started) / 1000)} s`);
  await sleep(500);
  const same = log.scenes.length === expected.length &&
    expected.every((s, i) => s.name === log.scenes[i].name && Math.abs(s.t - log.scenes[i].t) < 0.01);
  check(`${shape.name}: the recorded visit goes through the desktop's scenes at the same game times`, same,
    same ? sceneNames(log.scenes) : `page: ${JSON.stringify(log.scenes)}\n  desktop: ${JSON.stringify(expected)}`);
  // Every bundle is in before a replay starts: the launch music plays at once, as on the desktop.
  const music = summary.music || [];
  const sameMusic = music.length > 0 && log.music.length === music.length &&
    music.every((m, i) => m.file === log.music[i].file && Math.abs(m.t - log.music[i].t) < 0.01) &&
    !hasLine(log, 'starts when it arrives');
  check(`${shape.name}: the music starts at the desktop's game times`, sameMusic,
    `page: ${JSON.stringify(log.music)}\n  desktop: ${JSON.stringify(music)}`);
  check(`${shape.name}: the visit logs no error and no game warning`, log.errors.length === 0 && log.warnings.length === 0,
    [...log.errors, ...log.warnings].slice(0, 5).join(' | '));

  const diffs = await compareShots(page, shape);
  const bad = diffs.filter((d) => d.error || d.mean > SHOT_MEAN_TOLERANCE || d.off > SHOT_PIXELS_TOLERANCE);
  const worst = diffs.reduce((m, d) => (d.mean > (m ? m.mean : -1) ? d : m), null);
  check(`${shape.name}: ${diffs.length} pictures of the visit match the desktop's`, diffs.length > 10 && bad.length === 0,
    bad.length ? JSON.stringify(bad.slice(0, 4)) : `worst ${worst && worst.name}: mean ${worst && worst.mean.toFixed(2)}, ${(100 * (worst ? worst.off : 0)).toFixed(2)} % pixels off`);
  figures[`${shape.name}_pictures`] = diffs;
  const shots = await page.evaluate(() => Object.fromEntries(Object.entries(wwPage.shots).map(([k, v]) => [k, v.png])));
  const dir = path.join(outDir, `page-${shape.name}`);
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, png] of Object.entries(shots)) savePicture(png, path.join(dir, name));
  // The heap after a whole visit: the wasm memory and the page's JavaScript heap.
  figures[`${shape.name}_heap_after_visit`] = await page.evaluate(() => ({
    wasm_bytes: HEAPU8.length,
    js_used_bytes: performance.memory ? performance.memory.usedJSHeapSize : null,
  }));
  await ctx.close();
}

// The same visit as real touch events through the browser, by the clock as a child plays, on the
// page's shape: every activity entered by its side-panel button with the actions in it, until the
// round of activities is done. The game runs freely, so a touch may land a frame later than on the
// desktop; what the child did must still come out: every activity shown, the sounds of its actions.
// Sound waits for the first touch. The frame times per activity are measured on the way.
async function touchVisit(shape) {
  const summary = JSON.parse(fs.readFileSync(path.join(visitDir, `visit-${shape.name}.json`), 'utf8'));
  const roundEnd = summary.round_done_step;
  const inputs = readVisit(`visit-${shape.name}.jsonl`).filter((i) => i.f <= roundEnd);
  const { ctx, page, log } = await openPage(shape);
  // Headless Chromium lets sound start without a touch whatever its autoplay flag says; a phone
  // does not. Every audio context starts suspended here, as on a phone, until the page resumes it.
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    if (!Real) return;
    const Suspended = function (...a) {
      const c = new Real(...a);
      c.suspend();
      return c;
    };
    Suspended.prototype = Real.prototype;
    window.AudioContext = window.webkitAudioContext = Suspended;
  });
  // The browser's own frame times, each tagged with what the game shows.
  await page.evaluateOnNewDocument(() => {
    window.wwFrames = {};
    let last = 0;
    const tick = (t) => {
      if (last && window.Module && Module.calledRun) {
        const showing = UTF8ToString(Module._ww_web_showing());
        (window.wwFrames[showing] = window.wwFrames[showing] || []).push(t - last);
      }
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  // The desktop's visit shares with no grown-ups' step; that step has its own check below.
  await page.goto(`${origin}/?seed=${summary.seed}&stats=1&sharing=off`);
  await waitFor(() => log.scenes.some((s) => s.name === 'MainScreen'), 20000, 'the main screen');
  await sleep(1500);
  const before = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(`${shape.name}: sound waits for the first touch`, before === 'suspended', `audio before: ${before}`);
  if (shape.name === 'tablet') fs.writeFileSync(path.join(outDir, 'browser-tablet-main-screen.png'), await page.screenshot());

  await playTouches(page, log, shape, summary.design, inputs, {
    onStep: async (n) => {
      if (n === 1000) fs.writeFileSync(path.join(outDir, `browser-${shape.name}-visit.png`), await page.screenshot());
    },
  });
  await sleep(1000);
  const after = await page.evaluate(() => Module.SDL2.audioContext.state);
  check(`${shape.name}: sound plays after the first touch`, after === 'running', `audio after: ${after}`);
  const raf = await page.evaluate(() => window.wwFrames);
  const shown = Object.keys(raf);
  const activities = ['1 dress-up', '2 bath', '3 photo', '4 toys', '5 food'];
  const missing = activities.filter((a) => !shown.includes('PlayArea ' + a));
  check(`${shape.name}: with real touches every activity is entered by the side panel`, missing.length === 0,
    missing.length ? 'never shown: ' + missing.join(', ') : shown.join(', '));
  // What the child did is heard: the effects of the desktop's round (clothes, foam, shower, camera,
  // toys, bites). Voice lines ("HM LOVELY .mp3") are left out: which one plays is drawn at random,
  // and a touch a frame later than on the desktop draws another; so may a toy's tune.
  const roundSeconds = roundEnd / 60;
  const isVoice = (f) => /^[A-Z0-9_' ,!?]+ \.mp3$/.test(f);
  const wanted = new Set(summary.sounds.filter((e) => e.t <= roundSeconds && !isVoice(e.file)).map((e) => e.file));
  const heard = new Set(log.sounds.map((e) => e.file));
  const unheard = [...wanted].filter((f) => !heard.has(f));
  // By the clock a frame of the page may hold several game steps (SwiftShader on a busy CPU), so a
  // drag can glide otherwise than on the desktop; the actions the activities are about must come out.
  const actions = { 'an item worn': /sparkle for/, 'foam': /shampoo spray/, 'a picture': /camera click/,
    'the ball thrown': /toy ball/, 'a bite': /tap on eat/ };
  const notDone = Object.entries(actions).filter(([, re]) => ![...heard].some((f) => re.test(f))).map(([k]) => k);
  check(`${shape.name}: with real touches an item is worn, foam, a picture, the ball thrown, a bite`, notDone.length === 0,
    (notDone.length ? 'not done: ' + notDone.join(', ') + '; ' : '') +
    `${wanted.size - unheard.length} of the desktop round's ${wanted.size} effects heard` + (unheard.length ? ' (not: ' + unheard.join(', ') + ')' : ''));
  check(`${shape.name}: no alert, no error, no game warning with real touches`,
    log.errors.length === 0 && log.warnings.length === 0, [...log.errors, ...log.warnings].slice(0, 5).join(' | '));
  // Figures: the browser's frame intervals and the game's own costs, per activity.
  const stats = JSON.parse(await page.evaluate(() => {
    const p = Module._ww_web_stats();
    const s = UTF8ToString(p);
    Module._free(p);
    return s;
  }));
  const perShowing = {};
  for (const [showing, deltas] of Object.entries(raf)) {
    deltas.sort((a, b) => a - b);
    const q = (p) => deltas[Math.min(deltas.length - 1, Math.floor(deltas.length * p))];
    perShowing[showing] = { frames: deltas.length, median_ms: q(0.5), p95_ms: q(0.95), fps: 1000 / q(0.5),
      over_20ms: deltas.filter((d) => d > 20).length / deltas.length };
  }
  figures[`${shape.name}_frames`] = { raf: perShowing, game: stats.scenes };
  console.log(`  ${shape.name} frame intervals: ` + Object.entries(perShowing)
    .map(([k, v]) => `${k} ${v.median_ms.toFixed(1)} ms (p95 ${v.p95_ms.toFixed(1)})`).join('; '));
  figures[`${shape.name}_heap_after_round`] = await page.evaluate(() => ({
    wasm_bytes: HEAPU8.length, js_used_bytes: performance.memory ? performance.memory.usedJSHeapSize : null }));
  await ctx.close();
}

// From the navigation to the main screen's first frame, the splash's own half second included.
async function firstFrame(shape) {
  const { ctx, page, log } = await openPage(shape);
  await page.goto(`${origin}/?stats=1`);
  await waitFor(() => page.evaluate(() => !!(window.wwPage && wwPage.firstFrames.MainScreen)), 20000, 'the main screen');
  const ms = await page.evaluate(() => wwPage.firstFrames.MainScreen);
  figures[`${shape.name}_main_screen_first_frame_ms`] = ms;
  check(`${shape.name}: the main screen's first frame comes ${Math.round(ms)} ms after the navigation`, ms > 0 && log.errors.length === 0,
    log.errors.slice(0, 3).join(' | '));
  await sleep(1000);
  if (shape.name === 'wide') fs.writeFileSync(path.join(outDir, 'browser-wide-main-screen.png'), await page.screenshot());
  await ctx.close();
}

// "Share" after the grown-ups' step: the visit's touches up to its picture, the button held for
// 2.3 s, the magazine cover downloaded as a PNG and a panel of the page (no alert) saying so.
async function shareAfterGrownUps(shape) {
  const summary = JSON.parse(fs.readFileSync(path.join(visitDir, `visit-${shape.name}.json`), 'utf8'));
  const inputs = readVisit(`visit-${shape.name}.jsonl`);
  const { ctx, page, log } = await openPage(shape);
  const downloads = path.join(outDir, `downloads-${shape.name}`);
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const browserCdp = await browser.target().createCDPSession();
  await browserCdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: ctx.id });
  await page.goto(`${origin}/?seed=${summary.seed}&stats=1`);
  let panelText = '';
  await playTouches(page, log, shape, summary.design, inputs, {
    stopAfterGate: true,
    onGate: async (line, cdp) => {
      // "[share] waiting for a grown-up: ... (at X Y)": the green button, held.
      const m = /\(at (-?[\d.]+) (-?[\d.]+)\)/.exec(line || '');
      if (!m) return;
      await sleep(300);
      const at = toPixels(shape, summary.design, Number(m[1]), Number(m[2]));
      const point = { x: at.x, y: at.y, id: 9, radiusX: 4, radiusY: 4, force: 0.5 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await sleep(2300);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] });
      await waitFor(() => hasLine(log, '[web] picture offered') && fs.readdirSync(downloads).some((f) => f.endsWith('.png')),
        8000, 'the picture');
      await sleep(300);
      panelText = await page.$eval('#panel', (p) => (p.hidden ? '' : p.textContent.trim()));
      fs.writeFileSync(path.join(outDir, `browser-${shape.name}-shared.png`), await page.screenshot());
    },
  });
  // The touches already on their way when the step opened may have passed an earlier one: each
  // download must be a PNG, and the panel names the one the held button gave.
  const files = fs.readdirSync(downloads).filter((f) => f.endsWith('.png')).sort();
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const png = files.length > 0 && files.every((f) => fs.readFileSync(path.join(downloads, f)).subarray(0, 8).equals(signature));
  check(`${shape.name}: after the grown-ups' step the picture is downloaded as a PNG, a panel says so`,
    png && panelText.includes(files[files.length - 1]), `${files.join(', ') || 'no download'}; panel: ${panelText || 'none'}`);
  check(`${shape.name}: sharing logs no error`, log.errors.length === 0 && log.warnings.length === 0,
    [...log.errors, ...log.warnings].slice(0, 5).join(' | '));
  await browserCdp.detach();
  await ctx.close();
}

// Where the browser has a share sheet for files (phones; Linux Chromium has none), the cover goes
// there instead of the downloads, and a child's cancel is no reason to download it after all. The
// sheet is stood in for; the page's own share path is what is tested, with the bytes the game gives.
async function webShareSheet(shape) {
  const cases = [
    { name: 'the sheet takes the picture', answer: 'ok', line: '[web] picture shared: ', download: false },
    { name: 'the sheet is cancelled', answer: 'AbortError', line: '[web] sharing cancelled', download: false },
    { name: 'the sheet fails', answer: 'NotAllowedError', line: '[web] picture offered as a download: ', download: true },
  ];
  for (const c of cases) {
    const { ctx, page, log } = await openPage(shape);
    await page.evaluateOnNewDocument((answer) => {
      window.wwSheet = { asked: [], downloads: 0 };
      navigator.canShare = (data) => !!(data && data.files && data.files.every((f) => f instanceof File));
      navigator.share = async (data) => {
        const f = data.files[0];
        window.wwSheet.asked.push({ name: f.name, type: f.type, head: [...new Uint8Array(await f.arrayBuffer()).slice(0, 8)] });
        if (answer !== 'ok') throw new DOMException('stand-in sheet', answer);
      };
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (this.download) { window.wwSheet.downloads += 1; return; }
        click.call(this);
      };
    }, c.answer);
    await page.goto(`${origin}/?lang=en`);
    await waitFor(() => log.scenes.some((e) => e.name === 'MainScreen'), 30000, 'the main screen');
    await page.evaluate(() => wwPage.share('Wiggle Woof 2027-01-01 10-00-00.png',
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0]), 'image/png'));
    await waitFor(() => hasLine(log, c.line), 5000, c.line);
    const sheet = await page.evaluate(() => window.wwSheet);
    const asked = sheet.asked[0] || {};
    check(`${shape.name}: Web Share, ${c.name}`, hasLine(log, c.line) && sheet.asked.length === 1 &&
      asked.type === 'image/png' && asked.name.endsWith('.png') && asked.head[1] === 0x50 &&
      (sheet.downloads === 1) === c.download && log.errors.length === 0,
      `${JSON.stringify(sheet)}; errors ${log.errors.slice(0, 3).join(' | ')}`);
    await ctx.close();
  }
}

// A language picked with touches survives a reload: the settings reached IndexedDB at once.
async function languageSurvivesReload(shape) {
  const summary = JSON.parse(fs.readFileSync(path.join(visitDir, `visit-${shape.name}.json`), 'utf8'));
  const inputs = readVisit(`language-${shape.name}.jsonl`);
  const { ctx, page, log } = await openPage(shape);
  await page.goto(`${origin}/?seed=7&stats=1`);
  await playTouches(page, log, shape, summary.design, inputs);
  const stored = await waitFor(() => hasLine(log, '[host] language is now 6') && hasLine(log, '[web] settings stored in IndexedDB'),
    10000, 'the language stored');
  check(`${shape.name}: the picked language is stored in IndexedDB as it is saved`, stored);
  log.lines.length = 0;
  log.scenes.length = 0;
  await page.reload();
  await waitFor(() => log.scenes.some((s) => s.name === 'MainScreen'), 20000, 'the main screen after the reload');
  const languages = log.lines.filter((l) => l.startsWith('[host] language is now'));
  check(`${shape.name}: a reload starts in the picked language`, languages.length > 0 && languages.every((l) => l.endsWith(' 6')),
    languages.join(', ') || 'no language line');
  await ctx.close();
}

// A broken picture in the bundle: a log line naming it, and the game goes on to the puppies.
async function brokenAssetGoesOn(shape) {
  const summary = JSON.parse(fs.readFileSync(path.join(visitDir, `visit-${shape.name}.json`), 'utf8'));
  // The child's first touch is on the play button.
  const first = readVisit(`visit-${shape.name}.jsonl`).find((i) => i.p === 'down');
  const play = toPixels(shape, summary.design, first.x, first.y);
  const { ctx, page, log } = await openPage(shape);
  await page.goto(`${origin}/broken/?seed=7&stats=1`);
  const main = await waitFor(() => log.scenes.some((s) => s.name === 'MainScreen'), 20000, 'the main screen');
  await sleep(3500);
  const name = path.basename(BROKEN_ASSET);
  const named = log.warnings.filter((l) => l.includes(name));
  await page.touchscreen.tap(play.x, play.y);
  await waitFor(() => log.scenes.some((s) => s.name === 'CharacterSelection'), 8000, 'the puppy selection');
  check(`${shape.name}: a broken asset is logged by name and the game goes on`,
    main && named.length > 0 && log.errors.length === 0 && !log.lines.some((l) => l.includes('Aborted')),
    `${named[0] || 'no warning naming ' + name}; errors: ${log.errors.slice(0, 3).join(' | ')}; scenes ${sceneNames(log.scenes)}`);

  // The back key: Escape, then the browser's back gesture, each from the puppy selection to the main screen.
  if (log.scenes.some((s) => s.name === 'CharacterSelection')) {
    await sleep(2000);
    const n = log.scenes.length;
    await page.keyboard.press('Escape');
    const esc = await waitFor(() => log.scenes.length > n && log.scenes[log.scenes.length - 1].name === 'MainScreen', 5000, 'Escape');
    check(`${shape.name}: Escape is the back key`, esc, sceneNames(log.scenes.slice(n - 1)));
    await sleep(3500);
    await page.touchscreen.tap(play.x, play.y);
    await waitFor(() => log.scenes[log.scenes.length - 1].name === 'CharacterSelection', 8000, 'the puppy selection again');
    await sleep(2000);
    const m = log.scenes.length;
    await page.evaluate(() => history.back());
    const gesture = await waitFor(() => log.scenes.length > m && log.scenes[log.scenes.length - 1].name === 'MainScreen', 5000, 'history back');
    check(`${shape.name}: the browser's back gesture is the back key and the page stays`, gesture && page.url().includes('/broken/'),
      sceneNames(log.scenes.slice(m - 1)));
  }
  await ctx.close();
}

// The device class is the page's shape at launch, and the canvas follows the page as it turns.
async function soak() {
  const shape = SHAPES[0];
  const { ctx, page, log } = await openPage(shape);
  await page.goto(`${origin}/?seed=3&speed=8&replay=/soak.jsonl`);
  await waitFor(() => page.evaluate(() => !!(window.Module && Module.calledRun)), 20000, 'the game to start');
  const samples = [];
  let minute = 0;
  while (!hasLine(log, '[web] the recorded visit has been played')) {
    const steps = await page.evaluate(() => Module._ww_web_steps());
    if (steps >= (minute + 1) * 3600) {
      ++minute;
      const heap = await page.evaluate(() => ({ wasm_bytes: HEAPU8.length, js_used_bytes: performance.memory.usedJSHeapSize,
        texture_bytes: JSON.parse(UTF8ToString(Module._ww_web_stats())).texture_gpu_bytes }));
      samples.push({ minute, ...heap, showing: await page.evaluate(() => UTF8ToString(Module._ww_web_showing())) });
      console.log('  soak', JSON.stringify(samples[samples.length - 1]));
    }
    await sleep(500);
  }
  figures.soak = samples;
  const wasm = samples.map((x) => x.wasm_bytes);
  check(`soak: ${samples.length} simulated minutes, the wasm heap ${wasm[0] / 1048576} MB at the first and ${wasm[wasm.length - 1] / 1048576} MB at the last`,
    samples.length > 0 && wasm[wasm.length - 1] === wasm[0] && log.errors.length === 0, log.errors.slice(0, 3).join(' | '));
  await ctx.close();
}

async function shapeAndRotation() {
  const portrait = { name: 'portrait', width: 768, height: 1024 };
  const { ctx, page, log } = await openPage(portrait);
  await page.goto(`${origin}/?seed=7&stats=1`);
  await waitFor(() => log.scenes.some((s) => s.name === 'MainScreen'), 20000, 'the main screen');
  await sleep(1500);
  fs.writeFileSync(path.join(outDir, 'browser-portrait-main-screen.png'), await page.screenshot());
  const classLine = log.lines.find((l) => /class|design/i.test(l) && /\d+ ?x ?\d+/.test(l));
  await page.setViewport({ width: 1024, height: 768, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await sleep(1000);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, innerWidth, innerHeight]);
  check('the canvas follows the page when it turns', size[0] === size[2] && size[1] === size[3], JSON.stringify(size));
  check('a portrait page starts the game without error', log.errors.length === 0 && log.warnings.length === 0,
    [classLine || '', ...log.errors, ...log.warnings].slice(0, 4).join(' | '));
  await ctx.close();
}

function sizes() {
  const out = {};
  const bundles = JSON.parse(fs.readFileSync(path.join(webDir, 'bundles.json'), 'utf8')).bundles.map((b) => b.url);
  for (const f of ['wigglewoof.wasm', 'wigglewoof.js', ...bundles, 'bundles.js', 'page.js', 'index.html', 'wigglewoof.css']) {
    const data = fs.readFileSync(path.join(webDir, f));
    out[f] = { bytes: data.length, gzip_bytes: zlib.gzipSync(data, { level: 9 }).length };
  }
  figures.sizes = out;
  check(`the .wasm is ${(out['wigglewoof.wasm'].gzip_bytes / 1e6).toFixed(2)} MB gzipped (at most 1 MB)`,
    out['wigglewoof.wasm'].gzip_bytes <= 1_000_000);
}

async function allChecks() {
  sizes();
  for (const shape of SHAPES) await firstFrame(shape);
  {
    // WW_WEB_ONLY=replay,touch,share,sheet,language,broken,shape runs some of the checks (while working on them).
    const only = (what) => !process.env.WW_WEB_ONLY || process.env.WW_WEB_ONLY.split(',').includes(what);
    if (only('replay')) for (const shape of SHAPES) await replayVisit(shape);
    // WW_WEB_CLOCK_SHAPES=tablet plays the visit by the clock on one shape only (CI: the lock-step
    // visit already brings every touch on both shapes).
    const clockShapes = (process.env.WW_WEB_CLOCK_SHAPES || 'tablet,wide').split(',');
    if (only('touch')) for (const shape of SHAPES.filter((s) => clockShapes.includes(s.name))) await touchVisit(shape);
    if (only('share')) await shareAfterGrownUps(SHAPES[0]);
    if (only('sheet')) await webShareSheet(SHAPES[0]);
    if (only('language')) await languageSurvivesReload(SHAPES[0]);
    if (only('broken')) await brokenAssetGoesOn(SHAPES[1]);
    if (only('shape')) await shapeAndRotation();
  }
}

try {
  if (soakScript) {
    await soak();
  } else {
    await allChecks();
  }
} catch (e) {
  check('the browser test ran to its end', false, e.stack || String(e));
} finally {
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 1));
  await browser.close();
  server.close();
}
const failed = results.filter((r) => !r.ok);
console.log(`browser test: ${results.length - failed.length} of ${results.length} checks passed; figures in ${outDir}`);
process.exit(failed.length ? 1 : 0);
