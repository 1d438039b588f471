// The ListenBrainz settings in the page's storage: the token (plain text,
// kept like the Data API key), the server address and whether the server
// refused the token. Listeners hear every change made through here.
import { LISTENBRAINZ_API_ORIGIN } from '../catalog/endpoints';
import { LISTENBRAINZ_SERVER_KEY, LISTENBRAINZ_TOKEN_KEY, LISTENBRAINZ_TOKEN_REFUSED_KEY } from './storageKeys';
import { browserLocalStorage } from './webStorage';

export interface ListenBrainzSettings {
  token: string;
  /** As typed; "" means the public service. */
  server: string;
  tokenRefused: boolean;
}

export interface ListenBrainzSettingsStore {
  get(): ListenBrainzSettings;
  /** Stores token and server; a changed token is no longer known to be refused. */
  save(token: string, server: string): void;
  markTokenRefused(): void;
  subscribe(listener: () => void): () => void;
}

function read(key: string, storage: Storage | undefined): string {
  try {
    return storage?.getItem(key) ?? '';
  } catch {
    return '';
  }
}

function write(key: string, value: string, storage: Storage | undefined): void {
  try {
    if (value === '') storage?.removeItem(key);
    else storage?.setItem(key, value);
  } catch {
    // A full store keeps the value for this run only.
  }
}

export function createListenBrainzSettings(storage: Storage | undefined): ListenBrainzSettingsStore {
  const listeners = new Set<() => void>();
  let current: ListenBrainzSettings = {
    token: read(LISTENBRAINZ_TOKEN_KEY, storage),
    server: read(LISTENBRAINZ_SERVER_KEY, storage),
    tokenRefused: read(LISTENBRAINZ_TOKEN_REFUSED_KEY, storage) === '1',
  };
  const publish = (next: ListenBrainzSettings) => {
    current = next;
    for (const listener of [...listeners]) listener();
  };
  return {
    get: () => current,
    save(token, server) {
      const tokenRefused = current.tokenRefused && token === current.token;
      write(LISTENBRAINZ_TOKEN_KEY, token, storage);
      write(LISTENBRAINZ_SERVER_KEY, server, storage);
      write(LISTENBRAINZ_TOKEN_REFUSED_KEY, tokenRefused ? '1' : '', storage);
      publish({ token, server, tokenRefused });
    },
    markTokenRefused() {
      write(LISTENBRAINZ_TOKEN_REFUSED_KEY, '1', storage);
      publish({ ...current, tokenRefused: true });
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

let appStore: ListenBrainzSettingsStore | undefined;

/** The settings of this page, shared by the settings view and the submissions. */
export function appListenBrainzSettings(): ListenBrainzSettingsStore {
  appStore ??= createListenBrainzSettings(browserLocalStorage());
  return appStore;
}

/**
 * The address requests go to, or null when the typed one cannot carry the
 * token: only https, or http to this machine itself.
 */
export function listenBrainzApiBase(server: string): string | null {
  const text = server.trim() === '' ? LISTENBRAINZ_API_ORIGIN : server.trim();
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  const loopback = ['localhost', '127.0.0.1', '[::1]'].includes(url.hostname);
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && loopback)) return null;
  if (url.username || url.password || url.search || url.hash) return null;
  return url.href.replace(/\/+$/, '');
}
