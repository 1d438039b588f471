// The search state of one lyrics panel: at most one request live, each new
// query cancelling the one before, and nothing applied after cancellation.
import type { LyricsQuery, LyricsRecord } from './lyricsMatch';
import { LYRICS_NOT_FOUND, LYRICS_SEARCHING, LYRICS_UNREACHABLE, searchLyrics, type LyricsFetch } from './lyricsSearch';

export interface LyricsSearchState {
  record: LyricsRecord | null;
  /** Empty once a record is chosen. */
  status: string;
}

export const LYRICS_SEARCH_START: LyricsSearchState = { record: null, status: LYRICS_SEARCHING };

export class LyricsSession {
  private running: AbortController | null = null;

  constructor(
    private readonly fetchAnswer: LyricsFetch,
    private readonly onChange: (state: LyricsSearchState) => void,
  ) {}

  /** Starts a search for the query; a query without a title starts none and the panel keeps searching. */
  search(query: LyricsQuery, roundedDurationSeconds: number): void {
    this.end();
    this.onChange(LYRICS_SEARCH_START);
    if (query.title === '') return;
    const controller = new AbortController();
    this.running = controller;
    searchLyrics(query, roundedDurationSeconds, this.fetchAnswer, controller.signal).then(
      (record) => {
        if (controller.signal.aborted) return;
        this.running = null;
        this.onChange(record ? { record, status: '' } : { record: null, status: LYRICS_NOT_FOUND });
      },
      () => {
        if (controller.signal.aborted) return;
        this.running = null;
        this.onChange({ record: null, status: LYRICS_UNREACHABLE });
      },
    );
  }

  /** Cancels the running request, if any. */
  end(): void {
    this.running?.abort();
    this.running = null;
  }
}
