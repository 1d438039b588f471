// The queue panel of the wide layout: the current track (its block rebuilt
// per track so its entry motion plays again) and every following track.
import { IconPlayerPlayFilled, IconX } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';
import { followingTracks } from './upNext';
import { Cover } from '../Cover';
import { iconLabel } from '../iconLabel';

export function QueuePanel({ close, inert }: { close: () => void; inert: boolean }) {
  const { current, queue, index, error, playList } = usePlayer();
  const following = followingTracks(queue, index);
  return (
    <aside className="queue-panel" aria-label="Aktueller Titel" inert={inert}>
      <div className="queue-head">
        <h2>Aktueller Titel</h2>
        <button type="button" className="icon" {...iconLabel('Player-Ansicht schließen')} onClick={close}>
          <IconX aria-hidden />
        </button>
      </div>
      {current ? (
        <div className="studio-track" key={current.id}>
          <Cover className="queue-art" src={current.thumb} />
          <h3>{current.title}</h3>
          <p className="sub">{current.artist}</p>
          {error !== '' && (
            <p className="err" role="status">
              {error}
            </p>
          )}
        </div>
      ) : (
        <div className="studio-empty">
          <IconPlayerPlayFilled aria-hidden size={42} />
          <span>Wähle einen Titel aus deiner Bibliothek oder der Suche.</span>
        </div>
      )}
      <h3 className="studio-queue-heading">Als Nächstes</h3>
      {following.length === 0 && <p className="muted">Keine weiteren Titel in der Warteschlange.</p>}
      {following.map(({ track, position }) => (
        <button key={position} type="button" className="row" onClick={() => playList(queue, position)}>
          {track.title}
        </button>
      ))}
    </aside>
  );
}
