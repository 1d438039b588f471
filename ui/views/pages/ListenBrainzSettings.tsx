// The ListenBrainz panel of the settings page: token and server address,
// and whether the server refused the token.
import { useState, useSyncExternalStore } from 'react';
import { LISTENBRAINZ_API_ORIGIN } from '../../catalog/endpoints';
import { appListenBrainzSettings, listenBrainzApiBase, type ListenBrainzSettingsStore } from '../../state/listenBrainzSettings';

export const TOKEN_REFUSED_TEXT = 'ListenBrainz-Token ungültig.';
export const SERVER_INVALID_TEXT = 'Serveradresse ungültig: https:// erforderlich.';
export const SAVED_TEXT = 'Gespeichert.';

export function ListenBrainzSettings({ store = appListenBrainzSettings() }: { store?: ListenBrainzSettingsStore }) {
  const settings = useSyncExternalStore(store.subscribe, store.get);
  const [token, setToken] = useState(settings.token);
  const [server, setServer] = useState(settings.server);
  const [saved, setSaved] = useState(false);
  const serverUsable = listenBrainzApiBase(server) !== null;
  const status = settings.tokenRefused ? TOKEN_REFUSED_TEXT : !serverUsable ? SERVER_INVALID_TEXT : saved ? SAVED_TEXT : '';
  return (
    <section className="glass panel listenbrainz-settings">
      <h2>ListenBrainz</h2>
      <p className="muted">Gehörte Titel werden an ListenBrainz gemeldet, solange ein Token eingetragen ist.</p>
      <form
        className="listenbrainz-form"
        onSubmit={(event) => {
          event.preventDefault();
          store.save(token.trim(), server.trim());
          setSaved(true);
        }}
      >
        <input
          className="field"
          type="password"
          aria-label="ListenBrainz-Token"
          placeholder="ListenBrainz-Token"
          autoComplete="off"
          spellCheck={false}
          value={token}
          onChange={(event) => {
            setToken(event.target.value);
            setSaved(false);
          }}
        />
        <input
          className="field"
          type="url"
          aria-label="ListenBrainz-Server"
          placeholder={LISTENBRAINZ_API_ORIGIN}
          spellCheck={false}
          value={server}
          onChange={(event) => {
            setServer(event.target.value);
            setSaved(false);
          }}
        />
        <div className="settings-cache-row">
          <button type="submit" className="pill" disabled={!serverUsable}>
            Speichern
          </button>
          {status && (
            <span className="muted" role="status">
              {status}
            </span>
          )}
        </div>
      </form>
    </section>
  );
}
