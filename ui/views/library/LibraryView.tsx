// The library page: new playlist, favourites, playlists and the imported
// music grouped by artist and by album.
import { useState, type FormEvent } from 'react';
import { IconHeart, IconPlus } from '@tabler/icons-react';
import type { Library } from '../../state/LibraryProvider';
import type { Route } from '../shell/route';
import { collectionCards, songCountText, type CollectionCard } from './libraryGroups';
import { PlaylistRowContent } from './PlaylistRowContent';
import { Cover } from '../Cover';

export interface LibraryViewProps {
  lib: Library;
  go: (route: Route) => void;
}

export function LibraryView({ lib, go }: LibraryViewProps) {
  const [name, setName] = useState('');
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const trimmed = name.trim();
    if (trimmed === '') return;
    lib.createPlaylist(trimmed);
    setName('');
  };

  return (
    <div className="page library-page">
      <header className="head">
        <h1>Bibliothek</h1>
      </header>
      <form className="search glass" onSubmit={submit}>
        <IconPlus aria-hidden />
        <input
          value={name}
          onChange={(event) => setName(event.target.value)}
          placeholder="Neue Playlist, z.B. Gym Mix"
          aria-label="Neue Playlist"
        />
      </form>
      <ul className="library-rows">
        <li>
          <button type="button" className="row" onClick={() => go({ name: 'list', kind: 'fav' })}>
            <span className="cover-ic favourites">
              <IconHeart aria-hidden />
            </span>
            <span className="meta">
              <span className="title">Lieblingssongs</span>
              <span className="sub">{songCountText(lib.favs.length)}</span>
            </span>
          </button>
        </li>
        {lib.playlists.map((playlist) => (
          <li key={playlist.id}>
            <button type="button" className="row" onClick={() => go({ name: 'list', kind: 'playlist', id: playlist.id })}>
              <PlaylistRowContent playlist={playlist} withCover />
            </button>
          </li>
        ))}
      </ul>
      <CardSection heading="Künstler" cards={collectionCards(lib.offline, 'artist')} open={(label) => go({ name: 'collection', group: 'artist', label })} />
      <CardSection heading="Alben" cards={collectionCards(lib.offline, 'album')} open={(label) => go({ name: 'collection', group: 'album', label })} />
    </div>
  );
}

function CardSection({ heading, cards, open }: { heading: string; cards: CollectionCard[]; open: (label: string) => void }) {
  if (cards.length === 0) return null;
  return (
    <section className="collection-section">
      <h2>{heading}</h2>
      <div className="cards">
        {cards.map((card) => (
          <button key={card.label} type="button" className="card" onClick={() => open(card.label)}>
            <Cover className="card-cover" src={card.cover} loading="lazy" />
            <span className="title">{card.label}</span>
          </button>
        ))}
      </div>
    </section>
  );
}
