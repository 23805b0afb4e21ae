// Keeps every file of the game so it starts with no network after the first visit. The list and the
// version are written by tools/web/assemble.sh: a new build is a new cache, and the old one goes. The page
// (web/shell.js) has kept in this build's cache what it fetched on its first visit before it registers the
// worker; the worker fetches only the rest (nothing is downloaded twice).
var VERSION = /*VERSION*/ 'dev';
var FILES = /*FILES*/ [];
var CACHE = 'furbellia-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (f) {
      return cache.match(f).then(function (hit) {
        // (no-cache: asked of the server again, which answers "not modified" for a copy the browser holds.)
        return hit || cache.add(new Request(f, { cache: 'no-cache' }));
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('furbellia-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    // The page itself by its folder's address as well as by name; queries do not make another file.
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});
