// The browser version as an app: installable, playable offline, one build at a time, and how soon
// its first screen shows on a slow phone connection. Debian's Chromium, headless.
//
//   node pwa_test.mjs                every check and the measurements
//   node pwa_test.mjs --no-measure   the checks only
//
// Serves build-web/web on 127.0.0.1 as a web server would (gzip for text and code, the .wasm type,
// ETag revalidation, hashed bundles kept for a year) and fails on any request to another origin.
// Figures go to build-web/pwa-test/figures.json.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { results, figures, check, sleep, waitFor, hasLine } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webDir = path.resolve(process.env.WW_WEB_DIR || path.join(root, 'build-web/web'));
const outDir = path.resolve(process.env.WW_PWA_OUT || path.join(root, 'build-web/pwa-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const measure = !process.argv.includes('--no-measure');
fs.mkdirSync(outDir, { recursive: true });

const TABLET = { width: 1024, height: 768 };
// Chromium's own "Slow 4G" preset (DevTools and Lighthouse): 1.6 Mbit/s down at 90 %, 150 ms RTT
// times DevTools' 3.75 to stand for the whole round trip.
const SLOW_4G = { offline: false, downloadThroughput: 1.6e6 / 8 * 0.9, uploadThroughput: 750e3 / 8 * 0.9, latency: 150 * 3.75 };

// --- the server ----------------------------------------------------------------------------------
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.data': 'application/octet-stream' };
const COMPRESS = new Set(['.html', '.js', '.css', '.wasm', '.json', '.webmanifest', '.data']);
let serveDir = webDir;
const requests = [];
const gz = new Map();
function body(file, encoding) {
  const st = fs.statSync(file);
  const key = file + ':' + st.mtimeMs + ':' + encoding;
  if (!gz.has(key)) {
    const raw = fs.readFileSync(file);
    gz.set(key, encoding === 'gzip' ? zlib.gzipSync(raw, { level: 6 }) : raw);
  }
  return gz.get(key);
}
// Bundles whose answer waits (a slow line held still), by group, until released.
const held = new Map();
const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, 'http://x');
  const group = (url.pathname.match(/^\/assets-([a-z0-9-]+)\.[0-9a-f]{12}\.data$/) || [])[1];
  if (group && held.has(group)) await held.get(group).promise;
  let p = decodeURIComponent(url.pathname);
  if (p.endsWith('/')) p += 'index.html';
  const file = path.join(serveDir, path.normalize(p));
  requests.push({ url: url.pathname, at: Date.now() });
  if (!file.startsWith(serveDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end('not found');
    return;
  }
  const ext = path.extname(file);
  const raw = fs.readFileSync(file);
  const etag = '"' + crypto.createHash('sha1').update(raw).digest('hex').slice(0, 16) + '"';
  const hashed = /\.[0-9a-f]{12}\.data$/.test(file);
  const headers = {
    'Content-Type': TYPES[ext] || 'application/octet-stream',
    'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: etag,
    Vary: 'Accept-Encoding',
  };
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, headers);
    res.end();
    return;
  }
  const encoding = COMPRESS.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '') ? 'gzip' : 'identity';
  const data = body(file, encoding);
  if (encoding === 'gzip') headers['Content-Encoding'] = 'gzip';
  headers['Content-Length'] = data.length;
  res.writeHead(200, headers);
  res.end(data);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- the browser ---------------------------------------------------------------------------------
const args = ['--use-gl=angle', '--use-angle=swiftshader-webgl', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, protocolTimeout: 600000 });

const foreign = [];
// A page with its console gathered; scene changes and their first drawn frame timed in the page
// (performance.now() counts from the navigation).
async function openPage(ctx) {
  const page = await ctx.newPage();
  await page.setViewport({ ...TABLET, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    window.wwTimes = { scenes: [] };
    const log = console.log.bind(console);
    console.log = (...a) => {
      const text = String(a[0]);
      if (text.startsWith('[trace] ') && text.includes('"kind":"scene"')) {
        const at = performance.now();
        const name = (text.match(/"name":"([^"]+)"/) || [])[1];
        const entry = { name, at, frame: null };
        window.wwTimes.scenes.push(entry);
        requestAnimationFrame(() => requestAnimationFrame(() => { entry.frame = performance.now(); }));
      }
      if (text.includes('arrived: the music starts')) window.wwTimes.music = performance.now();
      log(...a);
    };
  });
  const log = { lines: [], errors: [], warnings: [], sounds: [], scenes: [] };
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    if (text.startsWith('[trace] ')) {
      try {
        const e = JSON.parse(text.slice(8));
        if (e.kind === 'scene') log.scenes.push(e.name);
        if (e.kind === 'sound') log.sounds.push(e.file || e.name || '');
      } catch (err) { log.errors.push('bad trace line: ' + text); }
      return;
    }
    if (m.type() === 'error') log.errors.push(text);
    if (text.startsWith('warning: ') || text.startsWith('error: ')) log.warnings.push(text);
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  page.on('request', (r) => {
    const u = r.url();
    if (!u.startsWith(origin + '/') && !u.startsWith('data:') && !u.startsWith('blob:')) foreign.push(u);
  });
  return { page, log };
}


// The main screen's first frame, in ms since the navigation; and the bytes the network brought
// until then (the page, the code, the first bundle: what a first visit waits for).
async function mainScreenTimes(page) {
  await waitFor(() => page.evaluate(() => (window.wwTimes.scenes.find((s) => s.name === 'MainScreen') || {}).frame),
    180000, 'the main screen');
  return page.evaluate(() => {
    const s = window.wwTimes.scenes.find((e) => e.name === 'MainScreen');
    if (!s || !s.frame) return null;
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    let bytes = 0;
    for (const e of entries) if (e.responseEnd <= s.frame) bytes += e.transferSize || 0;
    return { ms: Math.round(s.frame), bytes };
  });
}

// Design units (origin bottom left) to page pixels on the tablet shape.
const tap = (page, x, y) => page.touchscreen.tap(x * TABLET.width / 1024, (768 - y) * TABLET.height / 768);

// From the main screen into dressing up: play, the golden puppy, the curtain closed, a dress on.
async function playIntoAnActivity(page, log) {
  const sceneSeen = (n) => waitFor(() => log.scenes.includes(n), 60000, 'the scene ' + n);
  if (!await sceneSeen('MainScreen')) return false;
  await sleep(1500);
  await tap(page, 521, 258);
  if (!await sceneSeen('CharacterSelection')) return false;
  await sleep(3000);
  await tap(page, 329, 402);
  if (!await sceneSeen('PlayArea')) return false;
  await waitFor(() => hasLine(log, 'Phase No : 1'), 20000, 'dressing up');
  await sleep(3500);
  // The close button waits for the activity's bundle: tapped until the curtain goes.
  const closed = await waitFor(async () => {
    if (log.sounds.includes('Other button.mp3')) return true;
    await tap(page, 722, 604);
    await sleep(700);
    return log.sounds.includes('Other button.mp3');
  }, 30000, 'the curtain to close');
  if (!closed) return false;
  const before = log.sounds.length;
  await sleep(800);
  await tap(page, 141, 565);
  await sleep(2000);
  await tap(page, 370, 135);
  await sleep(1500);
  return log.sounds.length > before;
}

async function cacheState(page) {
  return page.evaluate(async () => {
    const keys = await caches.keys();
    const out = { keys, entries: {} };
    for (const k of keys) out.entries[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname);
    const reg = await navigator.serviceWorker.getRegistration();
    out.controlled = !!navigator.serviceWorker.controller;
    out.active = !!(reg && reg.active);
    return out;
  });
}

const build = () => JSON.parse(fs.readFileSync(path.join(serveDir, 'build.json'), 'utf8'));

// --- installable, offline ------------------------------------------------------------------------
async function installAndPlayOffline() {
  // The browser's own profile: Chromium installs nothing from an incognito one.
  const ctx = browser.defaultBrowserContext();
  const { page, log } = await openPage(ctx);
  await page.goto(origin + '/');
  const ready = await waitFor(() => hasLine(log, '[web] offline play ready'), 120000, 'offline play');
  check('first visit: every bundle comes in and the service worker takes the build', ready,
    log.lines.filter((l) => l.startsWith('[web] bundle')).join(' | '));
  // The launch music is not in the first bundle: asked for before its own bundle came, it starts
  // once that is in, and the strip that tells of a wait stays hidden.
  const at = (text) => log.lines.findIndex((l) => l.includes(text));
  const asked = at('[audio] "music.mp3" starts when it arrives');
  const came = at('[web] bundle music in');
  const started = at('[audio] "music.mp3" arrived: the music starts');
  const quiet = await page.evaluate(() => document.getElementById('bundle-wait').hidden);
  check('first visit: the music asked for before its bundle came starts once it is in',
    asked >= 0 && asked < came && came < started && quiet, `lines ${asked} < ${came} < ${started}, strip hidden ${quiet}`);

  const cdp = await page.createCDPSession();
  const inst = await cdp.send('Page.getInstallabilityErrors');
  check('Chromium finds the page installable', inst.installabilityErrors.length === 0,
    JSON.stringify(inst.installabilityErrors));
  const manifest = await cdp.send('Page.getAppManifest');
  check('the manifest parses without errors', manifest.errors.length === 0 && manifest.url.endsWith('/manifest.webmanifest'),
    JSON.stringify(manifest.errors));

  const b = build();
  const state = await cacheState(page);
  const expected = ['/', ...Object.keys(b.files).filter((f) => f !== 'index.html').map((f) => '/' + f), '/bundles.json'];
  const cached = state.entries['wigglewoof-' + b.build] || [];
  const missing = expected.filter((f) => !cached.includes(f));
  check('one cache, named after the build, holds the page, the code and every bundle',
    state.keys.length === 1 && state.keys[0] === 'wigglewoof-' + b.build && missing.length === 0,
    `caches ${JSON.stringify(state.keys)}, missing ${JSON.stringify(missing)}`);

  await page.setOfflineMode(true);
  const offlineLog = { start: log.lines.length };
  await page.reload();
  const played = await playIntoAnActivity(page, log);
  check('offline: the reloaded page plays into dressing up', played,
    `scenes ${log.scenes.join(' > ')}, last lines: ${log.lines.slice(-3).join(' | ')}`);
  const after = log.lines.slice(offlineLog.start);
  check('offline: no errors and no game warnings', log.errors.length === 0 && log.warnings.length === 0,
    [...log.errors, ...log.warnings].slice(0, 5).join(' | '));
  void after;
  await page.screenshot({ path: path.join(outDir, 'offline-dressup.png') });
  await page.close();
}

function hold(group) {
  let release;
  const promise = new Promise((r) => { release = r; });
  held.set(group, { promise, release });
}
function release(group) {
  const h = held.get(group);
  held.delete(group);
  if (h) h.release();
}

// --- a curtain waits for its activity ------------------------------------------------------------
// The play area's shared bundle held back on a first visit: the curtain shows, its close button
// does nothing and the strip tells of the wait; once the bundle is in, the button closes it, and no
// picture was ever drawn broken.
async function curtainWaits() {
  hold('play');
  const ctx = await browser.createBrowserContext();
  const { page, log } = await openPage(ctx);
  await page.goto(origin + '/?lang=en');
  const sceneSeen = (n) => waitFor(() => log.scenes.includes(n), 60000, 'the scene ' + n);
  let ok = await sceneSeen('MainScreen');
  await sleep(1500);
  await tap(page, 521, 258);
  ok = ok && await sceneSeen('CharacterSelection');
  await sleep(3000);
  await tap(page, 329, 402);
  ok = ok && await sceneSeen('PlayArea');
  await sleep(4500);
  await tap(page, 722, 604);
  await sleep(1000);
  const stillUp = !log.sounds.includes('Other button.mp3');
  const strip = await page.evaluate(() => !document.getElementById('bundle-wait').hidden);
  await page.screenshot({ path: path.join(outDir, 'curtain-waiting.png') });
  check('a curtain whose activity is not in yet stays, and the strip shows the wait', ok && stillUp && strip,
    `curtain still up ${stillUp}, strip ${strip}`);
  release('play');
  await waitFor(() => hasLine(log, '[web] bundle phase-1 in'), 60000, 'dressing up\'s bundle');
  await waitFor(async () => {
    if (log.sounds.includes('Other button.mp3')) return true;
    await tap(page, 722, 604);
    await sleep(700);
    return log.sounds.includes('Other button.mp3');
  }, 20000, 'the curtain to close');
  const stripGone = await page.evaluate(() => document.getElementById('bundle-wait').hidden);
  check('once it is in, the close button opens the activity', log.sounds.includes('Other button.mp3') && stripGone,
    `strip hidden ${stripGone}`);
  check('no picture was drawn broken while it came', log.errors.length === 0 && log.warnings.length === 0,
    [...log.errors, ...log.warnings].slice(0, 5).join(' | '));
  await ctx.close();
}

// --- a new build replaces the old one whole ------------------------------------------------------
async function newBuildReplacesTheOld() {
  const ctx = await browser.createBrowserContext();
  let { page, log } = await openPage(ctx);
  await page.goto(origin + '/?lang=en');
  await waitFor(() => hasLine(log, '[web] offline play ready'), 120000, 'offline play');
  const a = build().build;

  // Build B: the same game with another page script, named and listed anew by the build's step.
  const dirB = fs.mkdtempSync(path.join(os.tmpdir(), 'ww-build-b-'));
  for (const f of fs.readdirSync(webDir)) fs.copyFileSync(path.join(webDir, f), path.join(dirB, f));
  fs.appendFileSync(path.join(dirB, 'page.js'), '\n// another build\n');
  execFileSync('python3', [path.join(root, 'tools/web/offline.py'), '--web', dirB, '--worker', path.join(root, 'web/sw.js')]);
  serveDir = dirB;
  const b = build().build;

  // The open game goes on with build A; the new worker fills its cache meanwhile and waits.
  await page.reload();
  await waitFor(async () => (await cacheState(page)).keys.includes('wigglewoof-' + b) &&
    await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && !reg.installing);
    }), 20000, 'the new build to be installed');
  const during = await page.evaluate(async () => (await (await fetch('bundles.json')).json()).build);
  const keysDuring = (await cacheState(page)).keys;
  check('while the old build plays, it is served whole from its own cache', during === a &&
    keysDuring.includes('wigglewoof-' + a) && keysDuring.includes('wigglewoof-' + b), `${during} vs ${a}, ${keysDuring}`);

  // With every page of the old build gone, the next start is build B alone.
  await page.close();
  await sleep(500);
  ({ page, log } = await openPage(ctx));
  await page.goto(origin + '/');
  await waitFor(() => log.scenes.includes('MainScreen'), 60000, 'the main screen');
  const now = await page.evaluate(async () => (await (await fetch('bundles.json')).json()).build);
  await waitFor(async () => (await cacheState(page)).keys.length === 1, 10000, 'the old cache to go');
  const keys = (await cacheState(page)).keys;
  check('the next start runs the new build and the old cache is gone', now === b && keys.length === 1 &&
    keys[0] === 'wigglewoof-' + b, `${now} vs ${b}, caches ${keys}`);
  serveDir = webDir;
  fs.rmSync(dirB, { recursive: true, force: true });
  await ctx.close();
}

// --- measured on a slow 4G connection ------------------------------------------------------------
async function throttle(page, conditions) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', conditions);
  return cdp;
}

const RUNS = Number(process.env.WW_PWA_RUNS || 3);
// The median run (by time) of several, with every time beside it.
function median(runs) {
  const ok = runs.filter(Boolean).sort((a, b) => a.ms - b.ms);
  if (!ok.length) return null;
  return { ...ok[Math.floor((ok.length - 1) / 2)], runs: runs.map((r) => (r ? r.ms : null)) };
}

// A first visit: a fresh profile, nothing cached, the whole start on the slow line.
async function firstVisit(sampleBar) {
  const ctx = await browser.createBrowserContext();
  const { page, log } = await openPage(ctx);
  await throttle(page, SLOW_4G);
  const widths = [];
  const sampler = sampleBar && (async () => {
    for (let i = 0; i < 60 && !log.scenes.includes('MainScreen'); ++i) {
      await sleep(1000);
      const w = await page.evaluate(() => {
        const l = document.getElementById('loading');
        const b = document.getElementById('loading-bar');
        return l && !l.classList.contains('gone') && b ? b.style.width : null;
      }).catch(() => null);
      if (w !== null) widths.push(parseFloat(w));
      if (widths.length === 4) await page.screenshot({ path: path.join(outDir, 'loading-slow-4g.png') }).catch(() => {});
    }
  })();
  await page.goto(origin + '/', { waitUntil: 'domcontentloaded' });
  const t = await mainScreenTimes(page);
  // The main screen's music comes after its first frame, in a bundle of its own.
  if (t && await waitFor(() => page.evaluate(() => window.wwTimes.music), 60000, 'the music'))
    t.musicMs = Math.round(await page.evaluate(() => window.wwTimes.music));
  if (sampler) await sampler;
  await ctx.close();
  return { t, widths: widths.filter((w) => !Number.isNaN(w)) };
}

async function measured() {
  const firsts = [];
  for (let i = 0; i < RUNS; ++i) {
    const r = await firstVisit(i === 0);
    firsts.push(r.t);
    if (i === 0) check('first visit: the loading screen shows a bar that grows',
      r.widths.length >= 2 && r.widths[r.widths.length - 1] > r.widths[0], r.widths.join(' '));
  }
  figures.firstVisitSlow4G = median(firsts);

  // Repeat visits: the build in the service worker's cache, then new pages of the same profile.
  const ctx = await browser.createBrowserContext();
  let { page, log } = await openPage(ctx);
  await page.goto(origin + '/');
  await waitFor(() => hasLine(log, '[web] offline play ready'), 120000, 'offline play');
  await page.close();
  const kinds = { repeatVisitSlow4G: [], offline: [], repeatVisitLocal: [] };
  for (let i = 0; i < RUNS; ++i) {
    for (const kind of Object.keys(kinds)) {
      ({ page, log } = await openPage(ctx));
      if (kind === 'repeatVisitSlow4G') await throttle(page, SLOW_4G);
      if (kind === 'offline') await page.setOfflineMode(true);
      await page.goto(origin + '/', { waitUntil: 'domcontentloaded' });
      kinds[kind].push(await mainScreenTimes(page));
      await page.close();
    }
  }
  for (const [kind, runs] of Object.entries(kinds)) figures[kind] = median(runs);
  await ctx.close();

  const idx = JSON.parse(fs.readFileSync(path.join(webDir, 'bundles.json'), 'utf8'));
  const gzipped = (f) => zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 6 }).length;
  figures.bundles = idx.bundles.map((b) => ({ group: b.group, files: b.files.length, bytes: b.bytes, gzip: gzipped(b.url) }));
  figures.wasm = { bytes: idx.wasm.bytes, gzip: gzipped('wigglewoof.wasm') };
  figures.js = { gzip: gzipped('wigglewoof.js') };
  figures.profile = 'Slow 4G: 180 kB/s down, 562.5 ms latency';
  console.log('figures: ' + JSON.stringify(figures, null, 1));
}

// WW_PWA_ONLY=offline,curtain,replace,measure runs some of the checks (while working on them).
const only = (what) => !process.env.WW_PWA_ONLY || process.env.WW_PWA_ONLY.split(',').includes(what);
try {
  // The replacement first: once the browser's own profile holds a worker for this origin, headless
  // Chromium never finishes a worker update in another profile of the same origin.
  if (only('replace')) await newBuildReplacesTheOld();
  if (only('offline')) await installAndPlayOffline();
  if (only('curtain')) await curtainWaits();
  if (measure && only('measure')) await measured();
  check('nothing but our own origin was requested', foreign.length === 0, foreign.slice(0, 5).join(' '));
} catch (e) {
  check('the test ran to its end', false, e.stack || String(e));
} finally {
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
  await browser.close();
  server.close();
}
const failed = results.filter((r) => !r.ok);
console.log(`${results.length - failed.length} of ${results.length} checks passed`);
process.exit(failed.length ? 1 : 0);
