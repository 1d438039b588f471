// The modal dialog that offers an update the shell's updater found and
// installs it with a progress bar. It lives for the whole run: it checks once
// when built and again on every "kelo-check-updates" from the shell.
import { useEffect, useId, useReducer, useRef } from 'react';
import { desktopShell, type Unlisten } from '../../shell/bridge';
import { CHECK_UPDATES_EVENT, downloadAndInstall, onUpdateFound, sharedUpdateCheck } from '../../shell/updater';
import { initialUpdateDialogState, updateDialogReducer } from './updateDialogState';

export function UpdateDialog() {
  const [state, dispatch] = useReducer(updateDialogReducer, initialUpdateDialogState);
  const dialog = useRef<HTMLDialogElement>(null);
  const alive = useRef(true);
  const headingId = useId();

  useEffect(() => {
    alive.current = true;
    // Every found update is offered, also one the settings page asked for.
    const stopHearing = onUpdateFound((update) => {
      if (alive.current) dispatch({ type: 'found', update });
    });
    const trigger = () => {
      if (dialog.current?.open) return;
      void sharedUpdateCheck();
    };
    trigger();

    let unlisten: Unlisten | null = null;
    desktopShell()
      ?.listen(CHECK_UPDATES_EVENT, trigger)
      .then((stop) => {
        if (alive.current) unlisten = stop;
        else stop();
      })
      .catch(() => {});
    return () => {
      alive.current = false;
      stopHearing();
      unlisten?.();
    };
  }, []);

  // The dialog element follows the kept update: open while there is one.
  useEffect(() => {
    const element = dialog.current;
    if (!element) return;
    if (state.update && !element.open) element.showModal?.();
    if (!state.update && element.open) element.close();
  }, [state.update]);

  const install = async () => {
    const update = state.update;
    if (!update || state.installing) return;
    dispatch({ type: 'install' });
    try {
      await downloadAndInstall(update.version, (event) => {
        if (alive.current) dispatch({ type: 'progress', event });
      });
      // On success the shell has started the installer and ends the program.
    } catch {
      if (alive.current) dispatch({ type: 'failed' });
    }
  };

  const { update, installing, percent, status } = state;
  return (
    <dialog
      ref={dialog}
      className="update-dialog"
      aria-labelledby={headingId}
      onKeyDown={(event) => {
        if (event.key === 'Escape' && installing) event.preventDefault();
      }}
      onCancel={(event) => {
        if (installing) event.preventDefault();
        else dispatch({ type: 'forget' });
      }}
      onClose={() => {
        // The close event comes a task later; by then the dialog may be open
        // again for a newer offer, and this close is old news.
        if (!dialog.current || dialog.current.open) return;
        // The webview may close a modal without a cancelable cancel event
        // (a repeated Escape); an installation keeps its dialog regardless.
        if (installing) dialog.current.showModal?.();
        else if (update) dispatch({ type: 'forget' });
      }}
    >
      {update && (
        <>
          <p className="rail-label">KELO DEVED · UPDATE</p>
          <h2 id={headingId}>Version {update.version} ist verfügbar</h2>
          {update.body !== '' && <p className="update-notes">{update.body}</p>}
          {installing && <progress aria-label="Update-Fortschritt" max={100} value={percent ?? undefined} />}
          <p className="muted" role="status">
            {status}
          </p>
          <div className="actions">
            <button type="button" className="play-big" disabled={installing} onClick={() => void install()}>
              Installieren
            </button>
            <button type="button" className="pill" disabled={installing} onClick={() => dispatch({ type: 'forget' })}>
              Später
            </button>
          </div>
        </>
      )}
    </dialog>
  );
}
