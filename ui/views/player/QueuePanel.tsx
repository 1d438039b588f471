// The queue panel of the wide layout. Kept plain until the full player
// surfaces land.
import { IconX } from '@tabler/icons-react';
import { usePlayer } from '../../player/PlayerProvider';

export function QueuePanel({ close, inert }: { close: () => void; inert: boolean }) {
  const { current, queue, index, error, playList } = usePlayer();
  const following = queue.slice(index + 1);
  return (
    <aside className="queue-panel" aria-label="Aktueller Titel" inert={inert}>
      <div className="queue-head">
        <h2>Aktueller Titel</h2>
        <button type="button" className="icon" aria-label="Player-Ansicht schließen" onClick={close}>
          <IconX aria-hidden />
        </button>
      </div>
      {current ? (
        <div className="studio-track" key={current.id}>
          <img className="queue-art" src={current.thumb} alt="" />
          <h3>{current.title}</h3>
          <p className="sub">{current.artist}</p>
          {error !== '' && (
            <p className="err" role="status">
              {error}
            </p>
          )}
        </div>
      ) : (
        <div className="studio-empty">Wähle einen Titel aus deiner Bibliothek oder der Suche.</div>
      )}
      <h3 className="studio-queue-heading">Als Nächstes</h3>
      {following.length === 0 && <p className="muted">Keine weiteren Titel in der Warteschlange.</p>}
      {following.map((track, offset) => (
        <button key={`${track.id}:${offset}`} type="button" className="row" onClick={() => playList(queue, index + 1 + offset)}>
          {track.title}
        </button>
      ))}
    </aside>
  );
}
