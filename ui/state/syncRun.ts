// One fetch or save against the user's sync server. Everything the panel does
// between a click and the new status line happens here, with the network, the
// confirmation and the library reached through `SyncEnv`, so the rules can be
// run against a real server without a window.
import { isValidSnapshot, sendableSnapshot, type LibrarySnapshot } from './librarySnapshot';
import { isNetworkFailure } from './networkFailure';

export const SYNC_PATH = '/api/sync';

export const SyncTexts = {
  needAddressAndKey: 'Gib eine HTTPS-Adresse und den Sync-Schlüssel ein.',
  fetchFirst: 'Prüfe zuerst den Serverstand mit „Abrufen“.',
  changedElsewhere: 'Ein anderes Gerät hat den Stand geändert. Rufe den Serverstand erneut ab.',
  invalidFormat: 'Der Serverstand hat ein ungültiges Format.',
  failed: 'Sync fehlgeschlagen.',
  /** No answer at all: the webview's own words ("Load failed") would be English. */
  unreachable: 'Der Sync-Server ist nicht erreichbar. Prüfe die Adresse und die Internetverbindung.',
  saved: 'Gerätestand gespeichert.',
  fetched: 'Serverstand abgerufen.',
  serverEmpty: 'Der Server ist noch leer.',
  confirmSave: 'Serverstand durch den Stand dieses Geräts ersetzen?',
  confirmTakeover: 'Serverstand übernehmen und lokale Playlists, Favoriten, Region und Verlauf ersetzen?',
} as const;

export function httpFailureText(status: number): string {
  return `Sync fehlgeschlagen (HTTP ${status}).`;
}

/** "/api/sync" on the scheme, host and port of the typed address; null when the address is no absolute URL. */
export function syncRequestUrl(address: string): URL | null {
  try {
    return new URL(SYNC_PATH, address);
  } catch {
    return null;
  }
}

export interface SyncRequest {
  address: string;
  key: string;
  /** The ETag of the server state last seen; empty before the first successful fetch. */
  serverTag: string;
  save: boolean;
  /** The library state at the moment of the click; a save sends its sendable form (`sendableSnapshot`). */
  snapshot: LibrarySnapshot;
}

export interface SyncEnv {
  fetch: typeof fetch;
  /** A modal yes/no question. */
  confirm(question: string): boolean;
  apply(snapshot: LibrarySnapshot): void;
  /** Aborts the request when the panel goes away. */
  signal?: AbortSignal;
}

export interface SyncOutcome {
  status: string;
  serverTag: string;
}

class SyncFailure extends Error {
  constructor(
    message: string,
    readonly serverTag?: string,
  ) {
    super(message);
  }
}

/** The parsed answer body as null or a snapshot; anything else is refused whole, before any of it is used. */
function serverState(body: unknown): LibrarySnapshot | null {
  if (body === null) return null;
  if (isValidSnapshot(body)) return body;
  throw new SyncFailure(SyncTexts.invalidFormat);
}

/** A success body that is no JSON is a server state of the wrong format, not the parser's English message. */
function parsedBody(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    throw new SyncFailure(SyncTexts.invalidFormat);
  }
}

async function exchange(request: SyncRequest, env: SyncEnv): Promise<SyncOutcome> {
  const url = syncRequestUrl(request.address);
  if (url === null || url.protocol !== 'https:' || request.key === '') throw new SyncFailure(SyncTexts.needAddressAndKey);
  if (request.save && request.serverTag === '') throw new SyncFailure(SyncTexts.fetchFirst);

  const headers: Record<string, string> = { Authorization: `Bearer ${request.key}` };
  if (request.save) {
    headers['If-Match'] = request.serverTag;
    headers['Content-Type'] = 'application/json';
  }
  const response = await env.fetch(url, {
    method: request.save ? 'PUT' : 'GET',
    headers,
    body: request.save ? JSON.stringify(sendableSnapshot(request.snapshot)) : undefined,
    cache: 'no-store',
    signal: env.signal,
  });
  if (response.status === 412) throw new SyncFailure(SyncTexts.changedElsewhere, '');
  if (response.status < 200 || response.status > 299) throw new SyncFailure(httpFailureText(response.status));

  const state = serverState(parsedBody(await response.text()));
  const serverTag = response.headers.get('ETag') ?? '';

  if (request.save) return { status: SyncTexts.saved, serverTag };
  if (state === null) return { status: SyncTexts.serverEmpty, serverTag };
  if (env.confirm(SyncTexts.confirmTakeover)) env.apply(state);
  return { status: SyncTexts.fetched, serverTag };
}

/**
 * Runs one sync and never throws: every failure becomes the status line, the
 * library stays untouched, and the server tag keeps its value except after a
 * 412, which empties it.
 */
export async function runSync(request: SyncRequest, env: SyncEnv): Promise<SyncOutcome> {
  try {
    return await exchange(request, env);
  } catch (error) {
    const serverTag = error instanceof SyncFailure && error.serverTag !== undefined ? error.serverTag : request.serverTag;
    if (isNetworkFailure(error)) return { status: SyncTexts.unreachable, serverTag };
    const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
    return { status: text || SyncTexts.failed, serverTag };
  }
}
