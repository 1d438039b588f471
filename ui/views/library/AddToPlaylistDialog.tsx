// The modal that adds one track to an existing or a new playlist. It closes
// by a choice or a click beside it; it has no close button and no key.
// While it is open the focus stays inside it; when it closes, the focus goes
// back to the control that opened it.
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { IconPlus } from '@tabler/icons-react';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { wrappedFocusTarget } from './focusCycle';
import { PlaylistRowContent } from './PlaylistRowContent';

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]), [tabindex]:not([tabindex="-1"])';

function controlsOf(dialog: HTMLElement): HTMLElement[] {
  return Array.from(dialog.querySelectorAll<HTMLElement>(FOCUSABLE));
}

export interface AddToPlaylistDialogProps {
  track: Track;
  lib: Library;
  close: () => void;
}

export function AddToPlaylistDialog({ track, lib, close }: AddToPlaylistDialogProps) {
  const [name, setName] = useState('');
  const field = useRef<HTMLInputElement>(null);
  const dialog = useRef<HTMLDivElement>(null);
  // Read while the dialog first renders, before its field takes the focus.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));

  useEffect(() => {
    field.current?.focus();
    // A global key or a click may move the focus behind the dialog; it comes back.
    const pullBack = (event: FocusEvent) => {
      if (dialog.current && event.target instanceof Node && !dialog.current.contains(event.target)) field.current?.focus();
    };
    document.addEventListener('focusin', pullBack);
    return () => {
      document.removeEventListener('focusin', pullBack);
      if (opener?.isConnected) opener.focus();
    };
  }, [opener]);

  const keepTabInside = (event: KeyboardEvent) => {
    if (event.key !== 'Tab' || !dialog.current) return;
    const current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const target = wrappedFocusTarget(controlsOf(dialog.current), current, event.shiftKey);
    if (target) {
      event.preventDefault();
      target.focus();
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const trimmed = name.trim();
    if (trimmed === '') return;
    lib.createPlaylist(trimmed, track);
    close();
  };

  return (
    <div className="overlay" onClick={close}>
      <div
        ref={dialog}
        className="modal glass"
        role="dialog"
        aria-modal="true"
        aria-labelledby="add-to-playlist-heading"
        onClick={(event) => event.stopPropagation()}
        onKeyDown={keepTabInside}
      >
        <h2 id="add-to-playlist-heading">Zur Playlist hinzufügen</h2>
        <div className="sub">{track.title}</div>
        <ul className="playlist-choices">
          {lib.playlists.map((playlist) => (
            <li key={playlist.id}>
              <button
                type="button"
                className="row"
                onClick={() => {
                  lib.addTo(playlist.id, track);
                  close();
                }}
              >
                <PlaylistRowContent playlist={playlist} />
              </button>
            </li>
          ))}
        </ul>
        <form className="search glass" onSubmit={submit}>
          <IconPlus aria-hidden />
          <input
            ref={field}
            value={name}
            onChange={(event) => setName(event.target.value)}
            placeholder="Neue Playlist"
            aria-label="Neue Playlist"
          />
        </form>
      </div>
    </div>
  );
}
