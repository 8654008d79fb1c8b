// Keeps the build in the browser's cache so the game starts with no network
// once it has been opened. @FILES@ and @VERSION@ are filled in by the build.
const CACHE = 'skyhop-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('skyhop-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself is one entry whatever its query string.
  const key = event.request.mode === 'navigate' ? './' : event.request;
  event.respondWith(caches.open(CACHE).then((c) => c.match(key, { ignoreSearch: event.request.mode === 'navigate' })
    .then((hit) => hit || fetch(event.request))));
});
