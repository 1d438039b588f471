// Failure messages of the catalogue clients and the German texts shown for them.
import { shellErrorText } from '../shell/bridge';
import { isNetworkFailure } from '../state/networkFailure';

export { isNetworkFailure };

/** No Data API key is stored; nothing was sent. */
export const NO_KEY = 'NO_KEY';
/** The Data API refused the call because the daily quota is spent. */
export const QUOTA = 'QUOTA';
/** An error answer of the Data API without a message of its own. */
export const GENERIC_LOAD_FAILURE = 'Fehler beim Laden';
/** Shown instead of the webview's own English words when a request got no answer at all. */
export const NO_CONNECTION_TEXT = 'Keine Verbindung. Prüfe die Internetverbindung und versuche es erneut.';

const NO_KEY_TEXT = 'Die YouTube-Charts sind derzeit nicht verfügbar.';
const QUOTA_TEXT = 'Das Suchlimit für heute ist erreicht. Morgen geht es weiter, deine Playlists laufen trotzdem.';

/** The text a view shows for a failed catalogue call; unknown messages are shown as they are. */
export function catalogErrorText(error: unknown): string {
  if (isNetworkFailure(error)) return NO_CONNECTION_TEXT;
  const message = shellErrorText(error);
  if (message === NO_KEY) return NO_KEY_TEXT;
  if (message === QUOTA) return QUOTA_TEXT;
  return message;
}
