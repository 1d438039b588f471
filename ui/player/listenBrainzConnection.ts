// The page's ListenBrainz submissions: the session with the page's storage,
// fetch and timers.
import { appListenBrainzSettings } from '../state/listenBrainzSettings';
import { LISTENBRAINZ_QUEUE_KEY } from '../state/storageKeys';
import { browserLocalStorage } from '../state/webStorage';
import { connectListenBrainz, type ListenedPlayer } from './listenBrainzSession';
import { submitListens } from './listenBrainzSubmit';

export function connectPageListenBrainz(player: ListenedPlayer): () => void {
  return connectListenBrainz(player, {
    settings: appListenBrainzSettings(),
    submit: (apiBase, token, body) => submitListens(apiBase, token, body),
    loadQueue: () => {
      try {
        return browserLocalStorage()?.getItem(LISTENBRAINZ_QUEUE_KEY) ?? null;
      } catch {
        return null;
      }
    },
    saveQueue: (text) => browserLocalStorage()?.setItem(LISTENBRAINZ_QUEUE_KEY, text),
    nowMs: () => Date.now(),
    setTimer: (run, ms) => {
      const id = setTimeout(run, ms);
      return () => clearTimeout(id);
    },
  });
}
