// The game's files arrive in bundles (tools/web/bundles.py): the WebAssembly and the first bundle
// (splash, main screen, puppy selection) behind the loading screen's progress bar, then the other
// bundles one by one while the child plays, the launch music's first (it starts when it arrives).
// An activity's loading curtain keeps its close button until that activity's bundle is in (the game
// asks Module.wwBundles.ready), and the bar shows again meanwhile. Once everything is in, the
// service worker keeps the whole build for playing offline.
'use strict';

(function () {
  const M = window.Module;
  const query = new URLSearchParams(location.search);
  const screen = document.getElementById('loading');
  const bar = document.getElementById('loading-bar');
  const label = document.getElementById('loading-text');
  const strip = document.getElementById('bundle-wait');
  const stripBar = document.getElementById('bundle-wait-bar');
  const started = performance.now();

  const state = {
    index: null,
    arrived: new Set(),   // groups written into the file system
    pending: new Map(),   // asset name -> its group, while it is on its way
    queue: [],            // groups still to fetch, the next first
    received: new Map(),  // url -> bytes so far
    waitingFor: null,     // the group a curtain waits for
    fsReady: false,
    loaded: new Map(),    // group -> bytes, fetched but not yet written (before the file system exists)
  };
  const bundles = {
    arrivals: 0,
    // The activities share the play area's bundle: a phase is ready with both.
    ready(group) {
      if (!state.index) return false;
      const need = group.startsWith('phase-') ? ['play', group] : [group];
      const missing = need.filter((g) => state.index.groups.has(g) && !state.arrived.has(g));
      if (missing.length === 0) {
        if (state.waitingFor === group) hideStrip();
        return true;
      }
      if (state.waitingFor !== group) {
        state.waitingFor = group;
        if (calm) calm.wake();
        console.log('[web] waiting for the bundle ' + missing.join(' and '));
        prioritise(missing);
        showStrip();
      }
      return false;
    },
    // By asset name, or by the path the game found it at (particle pictures).
    pending(name) {
      if (state.pending.size === 0) return false;
      const root = state.index.root + '/';
      const group = state.pending.get(name.startsWith(root) ? name.slice(root.length) : name);
      if (!group) return false;
      // A picture is asked for only when it is to be drawn: the screen lacks it, so it comes next
      // and the strip shows how far it is. A sound (the launch music) waits quietly for its turn.
      if (!state.waitingFor && name.endsWith('.png')) bundles.ready(group);
      return true;
    },
    // Figures for the tests: when each bundle came in, ms since the page started.
    times: {},
  };
  M.wwBundles = bundles;

  // --- fetching with the bytes counted ------------------------------------------------------------
  async function fetchCounted(url) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    if (!response.body) {
      const all = await response.arrayBuffer();
      state.received.set(url, all.byteLength);
      progress();
      return new Response(all);
    }
    const reader = response.body.getReader();
    let got = 0;
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) { controller.close(); return; }
        got += value.byteLength;
        state.received.set(url, got);
        progress();
        controller.enqueue(value);
      },
      cancel(reason) { reader.cancel(reason); },
    });
    return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
  }

  // Tries again after a pause when the network is gone, and at once when it comes back.
  async function withRetry(what, fn) {
    for (let attempt = 1; ; ++attempt) {
      try {
        return await fn();
      } catch (e) {
        console.warn('[web] cannot load ' + what + ' (' + e.message + '); trying again');
        if (label && !M.calledRun) label.textContent = 'Waiting for the network\u2026';
        await new Promise((ok) => {
          const t = setTimeout(ok, Math.min(30000, 1000 * attempt));
          window.addEventListener('online', () => { clearTimeout(t); ok(); }, { once: true });
        });
      }
    }
  }

  // --- the progress bars ----------------------------------------------------------------------------
  function firstBytes() {
    if (!state.index) return null;
    const first = state.index.byGroup.get('first');
    const expected = first.bytes + state.index.wasm.bytes;
    const got = Math.min(first.bytes, state.received.get(first.url) || 0) +
      Math.min(state.index.wasm.bytes, state.received.get(state.index.wasm.url) || 0);
    return { got, expected };
  }
  function progress() {
    const f = firstBytes();
    if (f && bar && !M.calledRun) {
      bar.style.width = (100 * f.got / f.expected).toFixed(1) + '%';
      bar.parentElement.setAttribute('aria-valuenow', Math.round(100 * f.got / f.expected));
      if (label) label.textContent = Math.round(f.got / 1e5) / 10 + ' of ' + Math.round(f.expected / 1e5) / 10 + ' MB';
    }
    if (state.waitingFor && stripBar) {
      const need = state.waitingFor.startsWith('phase-') ? ['play', state.waitingFor] : [state.waitingFor];
      let got = 0, expected = 0;
      for (const g of need) {
        const b = state.index.byGroup.get(g);
        if (!b) continue;
        expected += b.bytes;
        got += state.arrived.has(g) ? b.bytes : Math.min(b.bytes, state.received.get(b.url) || 0);
      }
      stripBar.style.width = (expected ? 100 * got / expected : 100).toFixed(1) + '%';
    }
  }
  function showStrip() { if (strip) strip.hidden = false; progress(); }
  function hideStrip() { state.waitingFor = null; if (strip) strip.hidden = true; }

  // --- the bundles ----------------------------------------------------------------------------------
  function prioritise(groups) {
    const front = groups.filter((g) => state.queue.includes(g));
    state.queue = front.concat(state.queue.filter((g) => !front.includes(g)));
  }

  function pathOf(name) { return state.index.root + '/' + name; }
  function ensureFolder(path) {
    const dir = path.slice(0, path.lastIndexOf('/'));
    FS.mkdirTree(dir);
  }

  // A picture still on its way is a PNG header alone: the game learns its size and draws it later.
  function pictureHeader(w, h) {
    const b = new Uint8Array(33);
    b.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    const v = new DataView(b.buffer);
    v.setUint32(16, w);
    v.setUint32(20, h);
    b.set([8, 6, 0, 0, 0], 24);
    return b;
  }

  function write(group, bytes) {
    const bundle = state.index.byGroup.get(group);
    for (const [name, start, end] of bundle.files) {
      const path = pathOf(name);
      ensureFolder(path);
      FS.writeFile(path, bytes.subarray(start, end));
      state.pending.delete(name);
    }
    state.arrived.add(group);
    bundles.arrivals += 1;
    bundles.times[group] = Math.round(performance.now() - started);
    console.log('[web] bundle ' + group + ' in after ' + bundles.times[group] + ' ms (' + bundle.bytes + ' bytes)');
    if (state.waitingFor) {
      progress();
      bundles.ready(state.waitingFor);
    }
  }

  function stand_ins() {
    for (const b of state.index.bundles) {
      if (b.group === 'first') continue;
      for (const [name, , , w, h] of b.files) {
        if (state.arrived.has(b.group)) continue;
        state.pending.set(name, b.group);
        if (w && h) {
          const path = pathOf(name);
          ensureFolder(path);
          FS.writeFile(path, pictureHeader(w, h));
        }
      }
    }
  }

  async function fetchBundle(group) {
    const b = state.index.byGroup.get(group);
    return withRetry('the bundle ' + group, async () => new Uint8Array(await (await fetchCounted(b.url)).arrayBuffer()));
  }

  // Unpacking a bundle holds the main thread (all of them: a third of a second on this machine, far
  // more on a cheap phone), so while the splash and the main screen's first frames draw, a bundle
  // that came quickly (from the offline cache) waits, unless a curtain asks for one.
  let calm = null;
  const CALM_MS = 1200;
  function afterTheStart() {
    if (!calm) {
      let wake;
      calm = new Promise((r) => { wake = r; });
      calm.wake = wake;
      setTimeout(wake, Math.max(0, CALM_MS - (performance.now() - state.startedAt)));
    }
    return calm;
  }

  async function background() {
    state.startedAt = performance.now();
    while (state.queue.length) {
      const group = state.queue.shift();
      const bytes = await fetchBundle(group);
      if (!state.waitingFor) await afterTheStart();
      write(group, bytes);
    }
    console.log('[web] every bundle is in after ' + Math.round(performance.now() - started) + ' ms');
    bundles.complete = true;
    offline();
  }

  // --- the service worker ---------------------------------------------------------------------------
  // Registered once every bundle is in: on a first visit its copying never competes with the game's
  // own downloads, and a page it already serves looks for a newer build only after the start.
  function offline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then((reg) => {
      console.log('[web] offline play: service worker registered for build ' + state.index.build);
      const done = () => console.log('[web] offline play ready (build ' + state.index.build + ')');
      if (reg.active && !reg.installing && !reg.waiting) done();
      else navigator.serviceWorker.ready.then(done);
      // Asked for outright: a page served by its worker is not always checked on navigation, and
      // registering the same script again checks nothing. Offline this simply fails.
      if (navigator.serviceWorker.controller)
        reg.update().catch((e) => console.log('[web] could not look for a newer build: ' + e.message));
    }, (e) => console.warn('[web] no offline play: ' + e.message));
  }
  // --- the start ------------------------------------------------------------------------------------
  const indexed = withRetry('the bundle index', async () => {
    const response = await fetch('bundles.json', { credentials: 'same-origin', cache: 'no-cache' });
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    const index = await response.json();
    index.byGroup = new Map(index.bundles.map((b) => [b.group, b]));
    index.groups = new Set(index.byGroup.keys());
    state.index = index;
    state.queue = index.bundles.map((b) => b.group).filter((g) => g !== 'first');
    return index;
  });

  // The WebAssembly, counted as it streams in and compiled as it comes.
  M.instantiateWasm = (imports, receive) => {
    indexed.then((index) => withRetry('the game', async () => {
      const response = await fetchCounted(index.wasm.url);
      const typed = new Response(response.body, { headers: { 'Content-Type': 'application/wasm' } });
      try {
        return await WebAssembly.instantiateStreaming(typed, imports);
      } catch (e) {
        if (!(e instanceof TypeError)) throw e;
        // A server that sends the wrong type: compiled from the whole download instead.
        return WebAssembly.instantiate(await (await fetchCounted(index.wasm.url)).arrayBuffer(), imports);
      }
    })).then((r) => receive(r.instance, r.module), (e) => M.onAbort && M.onAbort(String(e)));
    return {};
  };

  const first = indexed.then(() => fetchBundle('first'));
  // A recorded visit plays the game's steps exactly: nothing may come late there.
  const everything = query.has('replay');

  M.preRun = M.preRun || [];
  M.preRun.push(() => {
    addRunDependency('bundles');
    first.then(async (bytes) => {
      write('first', bytes);
      if (everything) {
        while (state.queue.length) {
          const g = state.queue.shift();
          write(g, await fetchBundle(g));
        }
        bundles.complete = true;
        offline();
      } else {
        stand_ins();
      }
      removeRunDependency('bundles');
      if (!everything) background();
    });
  });
})();
