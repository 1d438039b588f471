// Where the lyrics panel's words come from, in this order: the imported
// file's own lyrics, lyrics an earlier search found and the offline database
// kept, else a search on LRCLIB (whose result is kept for the next time).
// Also the per-track timing nudge and loading a file's own LRC file.
import { useCallback, useEffect, useState } from 'react';
import { lyricsQueryOf, type LyricsRecord } from '../../player/lyricsMatch';
import { fetchLyricsAnswer, LYRICS_SEARCHING } from '../../player/lyricsSearch';
import { LYRICS_SEARCH_START, LyricsSession } from '../../player/lyricsSession';
import { nudgedOffset, readSavedOffset, readSavedRecord, recordFromFileLyrics } from '../../player/trackLyrics';
import type { Track } from '../../state/track';
import { browserTrackLyricsStore, noTrackLyricsStore, type TrackLyricsStore } from '../../state/trackLyricsStoreIdb';

export const LRC_FILE_UNREADABLE = 'Die LRC-Datei konnte nicht gelesen werden.';
export const LRC_FILE_NOT_SAVED = 'Die LRC-Datei konnte nicht gespeichert werden.';
/** Far above any song's lyrics; a larger file is not an LRC file. */
export const LRC_FILE_MAX_BYTES = 512 * 1024;

interface Kept {
  own: LyricsRecord | null;
  found: LyricsRecord | null;
  offsetSeconds: number;
}

const NOTHING_KEPT: Kept = { own: null, found: null, offsetSeconds: 0 };

export interface TrackLyrics {
  record: LyricsRecord | null;
  /** "file" for the track's own lyrics, else "lrclib". */
  source: 'file' | 'lrclib';
  status: string;
  offsetSeconds: number;
  nudge(step: 1 | -1): void;
  /** Adds or replaces an imported file's own lyrics. */
  loadLrcFile(file: File): void;
  /** The failure of the last LRC file, empty otherwise. */
  fileStatus: string;
}

export function useTrackLyrics(track: Track, roundedDurationSeconds: number, store: TrackLyricsStore = browserTrackLyricsStore() ?? noTrackLyricsStore): TrackLyrics {
  const { title, artist } = lyricsQueryOf(track);
  const [kept, setKept] = useState<Kept | null>(null);
  const [revision, setRevision] = useState(0);
  const [search, setSearch] = useState(LYRICS_SEARCH_START);
  const [session] = useState(() => new LyricsSession(fetchLyricsAnswer, setSearch));
  const [offsetSeconds, setOffsetSeconds] = useState(0);
  const [fileStatus, setFileStatus] = useState('');

  useEffect(() => {
    let live = true;
    store.load(track.id).then(
      ({ fileLyrics, saved }) => {
        if (!live) return;
        const offset = readSavedOffset(saved?.offsetSeconds);
        setKept({ own: fileLyrics ? recordFromFileLyrics(fileLyrics, track.title ?? '') : null, found: readSavedRecord(saved?.found), offsetSeconds: offset });
        setOffsetSeconds(offset);
      },
      // Without the database the panel searches as it always did.
      () => live && setKept(NOTHING_KEPT),
    );
    return () => {
      live = false;
    };
  }, [store, track.id, track.title, revision]);

  const searchWanted = kept !== null && !kept.own && !kept.found;
  useEffect(() => {
    if (searchWanted) session.search({ title, artist }, roundedDurationSeconds);
    else session.end();
  }, [session, searchWanted, title, artist, roundedDurationSeconds]);
  useEffect(() => () => session.end(), [session]);

  const foundNow = searchWanted ? search.record : null;
  useEffect(() => {
    if (foundNow) store.saveFound(track.id, foundNow).catch(() => {});
  }, [store, track.id, foundNow]);

  const nudge = useCallback(
    (step: 1 | -1) => {
      setOffsetSeconds((offset) => {
        const next = nudgedOffset(offset, step);
        store.saveOffset(track.id, next).catch(() => {});
        return next;
      });
    },
    [store, track.id],
  );

  const loadLrcFile = useCallback(
    (file: File) => {
      setFileStatus('');
      if (file.size > LRC_FILE_MAX_BYTES) {
        setFileStatus(LRC_FILE_UNREADABLE);
        return;
      }
      file.text().then(
        (text) =>
          store.saveFileLyrics(track.id, text).then(
            () => setRevision((n) => n + 1),
            () => setFileStatus(LRC_FILE_NOT_SAVED),
          ),
        () => setFileStatus(LRC_FILE_UNREADABLE),
      );
    },
    [store, track.id],
  );

  const record = kept?.own ?? kept?.found ?? foundNow;
  const status = kept === null ? LYRICS_SEARCHING : kept.own || kept.found ? '' : search.status;
  return { record, source: kept?.own ? 'file' : 'lrclib', status, offsetSeconds, nudge, loadLrcFile, fileStatus };
}
