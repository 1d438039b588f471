// The page's service worker (built on its own into dist/stored-media-worker.js
// by scripts/build-stored-media-worker.mjs). It serves the files of the
// offline store over the page's own origin, under /stored-media/<id>, with
// byte ranges, so the media element reads them as it reads any file on the
// web. The webview's media pipeline misplays object URLs of larger files
// (an MP4 or M4A past about 2 MB fails to decode, a WAV, WebM or Matroska
// file jumps to its end, a FLAC file sometimes fails to open), and reads
// the same bytes without fault when they come as an HTTP answer.
//
// Every other request is left to the network as if there were no worker.
import { openExistingDatabase, readStoredFile } from '../state/localAudioStoreIdb';
import { answerByteRange, storedMediaIdOf } from './storedMediaAnswer';

/** The parts of the service worker scope this worker uses. */
interface WorkerScope {
  location: Location;
  skipWaiting(): Promise<void>;
  clients: { claim(): Promise<void> };
  addEventListener(type: 'install' | 'activate', listener: (event: ExtendableEvent) => void): void;
  addEventListener(type: 'fetch', listener: (event: FetchEvent) => void): void;
}
interface ExtendableEvent extends Event {
  waitUntil(promise: Promise<unknown>): void;
}
interface FetchEvent extends ExtendableEvent {
  readonly request: Request;
  respondWith(response: Promise<Response>): void;
}

const scope = self as unknown as WorkerScope;

// A new build's worker takes over at once: it serves the same addresses, and
// a page left under the old one would keep the old one's reading of the store.
scope.addEventListener('install', (event) => event.waitUntil(scope.skipWaiting()));
scope.addEventListener('activate', (event) => event.waitUntil(scope.clients.claim()));

scope.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' && request.method !== 'HEAD') return;
  const url = new URL(request.url);
  if (url.origin !== scope.location.origin) return;
  const id = storedMediaIdOf(url.pathname);
  if (id === undefined) return;
  event.respondWith(answerStoredFile(id, request));
});

const noFile = (status: 404 | 503) => new Response(null, { status, headers: { 'Cache-Control': 'no-store' } });

async function answerStoredFile(id: string, request: Request): Promise<Response> {
  // null: the store could not be read; undefined: no file under this id.
  const file = await readStoredFile(indexedDB, id, openExistingDatabase).catch(() => null);
  if (file === null) return noFile(503);
  if (!file) return noFile(404);
  const answer = answerByteRange(request.headers.get('Range'), file.size);
  const headers = new Headers({ 'Accept-Ranges': 'bytes', 'Cache-Control': 'no-store', 'Content-Type': file.type || 'application/octet-stream' });
  if (answer.status === 416) {
    headers.set('Content-Range', `bytes */${file.size}`);
    return new Response(null, { status: 416, headers });
  }
  headers.set('Content-Length', String(answer.end - answer.start + 1));
  if (answer.status === 206) headers.set('Content-Range', `bytes ${answer.start}-${answer.end}/${file.size}`);
  // A slice of a stored blob is read from the store as the engine consumes
  // it: the file is never held in memory whole.
  const body = request.method === 'HEAD' ? null : file.slice(answer.start, answer.end + 1);
  return new Response(body, { status: answer.status, headers });
}
