// The settings page's panel of the program itself: its version and a check
// for updates on request. The check is the one the start makes; a found
// update opens the update dialog as it does then.
import { useEffect, useRef, useState } from 'react';
import { programVersion } from '../../shell/appVersion';
import { sharedUpdateCheck, type UpdateCheckOutcome } from '../../shell/updater';
import { UPDATE_CHECK_RUNNING, updateCheckStatus } from './updateCheckTexts';

export interface UpdatePanelProps {
  /** The shared check by default; tests give their own. */
  check?: () => Promise<UpdateCheckOutcome>;
  version?: () => Promise<string | null>;
}

export function UpdatePanel({ check = sharedUpdateCheck, version = programVersion }: UpdatePanelProps) {
  const [shownVersion, setShownVersion] = useState<string | null>(null);
  const [status, setStatus] = useState('');
  const [checking, setChecking] = useState(false);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    void version().then((known) => {
      if (alive.current) setShownVersion(known);
    });
    return () => {
      alive.current = false;
    };
  }, [version]);

  const run = async () => {
    setChecking(true);
    setStatus(UPDATE_CHECK_RUNNING);
    const outcome = await check();
    if (!alive.current) return;
    setStatus(updateCheckStatus(outcome));
    setChecking(false);
  };

  return (
    <section className="glass panel update-panel">
      <h2>Updates</h2>
      {shownVersion !== null && <p className="muted">Version {shownVersion}</p>}
      <div className="update-check-row">
        <button type="button" className="pill" disabled={checking} onClick={() => void run()}>
          Nach Updates suchen
        </button>
        <span className="muted" role="status">
          {status}
        </span>
      </div>
    </section>
  );
}
