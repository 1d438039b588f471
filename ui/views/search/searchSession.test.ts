import { describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../state/memoryStorage';
import { clearStoredSearch, readStoredSearch, storeArtistHits, storeSearchResults } from './searchSession';

const song = { id: 'aaaaaaaaaaa', title: 'A', artist: 'X', thumb: '' };

describe('stored search', () => {
  it('round-trips the last search and drops the source the program no longer plays', () => {
    const storage = new MemoryStorage();
    storeSearchResults(storage, ' abba ', [song, { ...song, id: 'audius:1', source: 'audius' }]);
    storeArtistHits(storage, [{ id: 'UC1', name: 'ABBA' }]);
    expect(readStoredSearch(storage)).toEqual({ lastQuery: ' abba ', results: [song], artistHits: [{ id: 'UC1', name: 'ABBA' }] });
    clearStoredSearch(storage);
    expect(storage.length).toBe(0);
  });

  it.each([
    ['missing', null, null],
    ['not JSON', '{', '['],
    ['not a list', '{"id":"x"}', '"ABBA"'],
    ['a list of other things', '[1,null,"x",{"title":"no id"}]', '[2,{"id":"UC1"}]'],
  ])('reads %s entries as empty lists', (_name, results, hits) => {
    const storage = new MemoryStorage();
    if (results !== null) storage.setItem('keloSearchResultsV2', results);
    if (hits !== null) storage.setItem('keloArtistResults', hits);
    expect(readStoredSearch(storage)).toEqual({ lastQuery: '', results: [], artistHits: [] });
  });
});
