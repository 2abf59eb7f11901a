// The service worker of the browser build: the site's files kept in a cache named by the
// build's content digest (written in below by scripts/web/site.py), so that after one visit the
// game loads and plays with no network. The files that change with a build carry the digest
// in their names, so a page only ever asks for the files of its own build, and a file found in
// any build's cache is the right one. The page itself (index.html) and the other files named
// as they are (the manifest, the icons) are asked of the network first, so a new build is seen
// as soon as it is served and never mixed with an older build's page; without a network the
// cached copy answers, from the one build's cache there is (a page of a new build keeps its
// own files and deletes the older caches itself, perhaps before its worker takes over). A new
// build's worker takes over at once and deletes the older caches whole. The page puts the wasm
// and data files it has just loaded, and the music it fetched after them, into the cache
// before it registers this worker, so a first visit downloads them once.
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
    // The music, which the page fetches and keeps itself after the first frame: here only a
    // track it could not keep is tried again, and one that fails leaves the game without it.
    for (const file of kLater) {
      const url = new URL(file, self.registration.scope).href;
      if (!(await cache.match(url))) await cache.add(url).catch(() => {});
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

// A file of a build: the cached copy, or the network's, kept in that build's cache.
async function fromCacheOrNetwork(request) {
  const cached = await caches.match(request, { ignoreSearch: true });
  if (cached) return cached;
  const response = await fetch(request);
  const build = buildOf(request.url);
  if (response.ok) {
    const copy = response.clone();
    caches.open(kPrefix + build).then((cache) => cache.put(request, copy)).catch(() => {});
  }
  return response;
}

// The network's answer, or without one the cached copy of `cachedUrl`.
async function fromNetworkOrCache(request, cachedUrl) {
  try {
    return await fetch(request);
  } catch (e) {
    const cached = await caches.match(cachedUrl, { ignoreSearch: true });
    if (cached) return cached;
    throw e;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate")
    event.respondWith(fromNetworkOrCache(request,
                                         new URL("index.html", self.registration.scope).href));
  else if (buildOf(request.url)) event.respondWith(fromCacheOrNetwork(request));
  else event.respondWith(fromNetworkOrCache(request, request.url));
});
