// The modal that adds one track to an existing or a new playlist. It closes
// by a choice or a click beside it; it has no close button and no key.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { IconPlus } from '@tabler/icons-react';
import type { Library } from '../../state/LibraryProvider';
import type { Track } from '../../state/track';
import { PlaylistRowContent } from './PlaylistRowContent';

export interface AddToPlaylistDialogProps {
  track: Track;
  lib: Library;
  close: () => void;
}

export function AddToPlaylistDialog({ track, lib, close }: AddToPlaylistDialogProps) {
  const [name, setName] = useState('');
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);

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
        className="modal glass"
        role="dialog"
        aria-modal="true"
        aria-labelledby="add-to-playlist-heading"
        onClick={(event) => event.stopPropagation()}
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
