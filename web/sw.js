// The service worker of the browser build: the site's files kept in a cache named by the
// build's content digest (written in below by scripts/web/site.py), so that after one visit the
// game loads and plays with no network. The files that change with a build carry the digest
// in their names, so a page only ever asks for the files of its own build, and a file found in
// any build's cache is the right one. The page itself (index.html) is asked of the network
// first, so a new build is seen as soon as it is served; without a network the cached page of
// this build answers. A new build's worker takes over at once and deletes the older caches
// whole. The page puts the wasm and data files it has just loaded into the cache before it
// registers this worker, so a first visit downloads them once.
"use strict";

/* the build's cache and files */
const kPrefix = "ironsink-";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    for (const file of kFiles) {
      const url = new URL(file, self.registration.scope).href;
      if (!(await cache.match(url))) await cache.add(url);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The build a file belongs to, from its name (ironsink.DIGEST.wasm), or "" for a plain name.
function buildOf(url) {
  const m = /\.([0-9a-f]{16})\.[a-z]+$/.exec(new URL(url).pathname);
  return m ? m[1] : "";
}

async function fromCacheOrNetwork(request) {
  const cached = await caches.match(request, { ignoreSearch: true });
  if (cached) return cached;
  const response = await fetch(request);
  const build = buildOf(request.url);
  if (response.ok && build) {
    const copy = response.clone();
    caches.open(kPrefix + build).then((cache) => cache.put(request, copy)).catch(() => {});
  }
  return response;
}

async function pageFromNetworkOrCache(request) {
  try {
    return await fetch(request);
  } catch (e) {
    const cache = await caches.open(kCache);
    const page = await cache.match(new URL("index.html", self.registration.scope).href);
    if (page) return page;
    throw e;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") event.respondWith(pageFromNetworkOrCache(request));
  else event.respondWith(fromCacheOrNetwork(request));
});
