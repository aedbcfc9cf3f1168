// The service worker: the whole game, one build at a time, for playing offline.
// The build step writes BUILD (a hash of every file below) and FILES into this file, so each new
// build is a new worker with a cache of its own. It is filled whole before it takes over and the
// old build's cache is deleted only then: a page never gets files of two builds.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PREFIX = 'wigglewoof-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated, not blindly taken from the HTTP cache: a file left there by an older build
    // must not slip into this one's set. The bundles' names hold their content's hash.
    await Promise.all(FILES.map(async (f) => {
      const hashed = /\.[0-9a-f]{12}\.data$/.test(f);
      const response = await fetch(new Request(f, { cache: hashed ? 'force-cache' : 'no-cache' }));
      if (!response.ok) throw new Error(f + ': ' + response.status);
      await cache.put(f, response);
    }));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page with any query (?lang=fr) is the one page.
    const key = request.mode === 'navigate' || url.pathname.endsWith('/') ? './' : request;
    const hit = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    if (hit) return hit;
    return fetch(request);
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'build') event.source.postMessage({ build: BUILD });
});
