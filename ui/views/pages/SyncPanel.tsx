// The device sync panel below the settings. The address persists; the key and
// the server's ETag live only as long as the panel, so leaving the page
// forgets them and a save always follows a fresh fetch.
import { useEffect, useRef, useState } from 'react';
import type { LibrarySnapshot } from '../../state/librarySnapshot';
import { SYNC_ENDPOINT } from '../../state/storageKeys';
import { runSync, SyncTexts } from '../../state/syncRun';
import { usePersistentValue } from '../../state/usePersistentValue';

export interface SyncPanelProps {
  snapshot: LibrarySnapshot;
  apply: (snapshot: LibrarySnapshot) => void;
}

export function SyncPanel({ snapshot, apply }: SyncPanelProps) {
  const [address, setAddress] = usePersistentValue(SYNC_ENDPOINT.key, SYNC_ENDPOINT.defaultValue, undefined, (stored) =>
    typeof stored === 'string' ? stored : SYNC_ENDPOINT.defaultValue,
  );
  const [key, setKey] = useState('');
  const [serverTag, setServerTag] = useState('');
  const [status, setStatus] = useState('');
  const [busy, setBusy] = useState(false);
  const running = useRef<AbortController | null>(null);
  // Counts edits of address and key: a tag that arrives after an edit names
  // the state of another server or account and must not enable a save.
  const edits = useRef(0);

  // A request still running when the page is left is dropped with it.
  useEffect(() => () => running.current?.abort(), []);

  const sync = async (save: boolean) => {
    const controller = new AbortController();
    running.current = controller;
    setBusy(true);
    const editsAtStart = edits.current;
    const outcome = await runSync(
      { address, key, serverTag, save, snapshot },
      { fetch: (input, init) => fetch(input, init), confirm: (question) => window.confirm(question), apply, signal: controller.signal },
    );
    if (controller.signal.aborted) return;
    running.current = null;
    setServerTag(edits.current === editsAtStart ? outcome.serverTag : '');
    setStatus(outcome.status);
    setBusy(false);
  };

  const save = () => {
    if (window.confirm(SyncTexts.confirmSave)) void sync(true);
  };

  return (
    <section className="panel glass sync-panel">
      <h2>Geräteabgleich</h2>
      <p className="muted">Überträgt Playlists, Favoriten, Region und Verlauf. Audio bleibt auf dem Gerät.</p>
      <input
        className="field"
        type="url"
        aria-label="HTTPS-Adresse"
        placeholder="https://sync.example.org"
        autoComplete="off"
        spellCheck={false}
        value={address}
        onChange={(event) => {
          edits.current += 1;
          setAddress(event.target.value);
          setServerTag('');
        }}
      />
      <input
        className="field"
        type="password"
        aria-label="Sync-Schlüssel"
        placeholder="Sync-Schlüssel"
        autoComplete="off"
        value={key}
        onChange={(event) => {
          edits.current += 1;
          setKey(event.target.value);
          setServerTag('');
        }}
      />
      <div className="actions">
        <button type="button" className="pill" disabled={busy} onClick={() => void sync(false)}>
          Abrufen
        </button>
        <button type="button" className="pill" disabled={busy || serverTag === ''} onClick={save}>
          Speichern
        </button>
      </div>
      <p className="muted" role="status">
        {status}
      </p>
    </section>
  );
}
