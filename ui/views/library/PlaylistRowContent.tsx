// What a playlist row shows on the library page and in the add-to-playlist
// dialog: a picture (the first track's cover where wanted, else the list
// icon), the name and the number of songs.
import { IconList } from '@tabler/icons-react';
import type { Playlist } from '../../state/track';
import { songCountText } from './libraryGroups';
import { Cover } from '../Cover';

export interface PlaylistRowContentProps {
  playlist: Playlist;
  /** Show the first track's cover instead of the list icon when there is one. */
  withCover?: boolean;
}

export function PlaylistRowContent({ playlist, withCover = false }: PlaylistRowContentProps) {
  return (
    <>
      {withCover && playlist.tracks.length > 0 ? (
        <Cover className="cover" src={playlist.tracks[0].thumb} loading="lazy" />
      ) : (
        <span className="cover-ic">
          <IconList aria-hidden />
        </span>
      )}
      <span className="meta">
        <span className="title">{playlist.name}</span>
        <span className="sub">{songCountText(playlist.tracks.length)}</span>
      </span>
    </>
  );
}
