import { describe, expect, it } from 'vitest';
import { elementsOf, findElements, narrowestUrl, normalizeKind, readText, readThumbnails, widestUrl } from './readMusicElements';

describe('element kinds', () => {
  it.each([
    ['musicShelfRenderer', 'MusicShelf'],
    ['musicShelf', 'MusicShelf'],
    ['musicShelfModel', 'MusicShelf'],
    ['musicCarouselShelfRenderer', 'MusicCarouselShelf'],
    ['radioRendererModel', 'Mix'],
    ['playlistPanelVideoRadioRenderer', 'PlaylistPanelVideoMix'],
  ])('reads %s as %s', (memberName, kind) => {
    expect(normalizeKind(memberName)).toBe(kind);
  });

  it('drops promotion kinds wherever they occur, keeping the rest in order', () => {
    const list = [{ adSlotRenderer: {} }, { musicShelfRenderer: { n: 1 } }, { statementBannerModel: {} }, 'text', { itemSection: { n: 2 } }];
    expect(elementsOf(list).map((e) => e.kind)).toEqual(['MusicShelf', 'ItemSection']);
    const nested = { a: [{ musicShelfRenderer: { n: 1, inner: { musicShelfRenderer: { n: 2 } } } }, { displayAdRenderer: { musicShelfRenderer: { n: 3 } } }] };
    expect(findElements(nested, new Set(['MusicShelf'])).map((e) => (e.data as { n: number }).n)).toEqual([1, 2]);
  });
});

describe('texts', () => {
  it.each([
    ['simple text', { simpleText: 'Hello' }, 'Hello'],
    ['runs joined without separator', { runs: [{ text: 'A' }, { text: ' • ' }, { text: 'B' }] }, 'A • B'],
    ['emoji by id', { runs: [{ text: 'Hi ' }, { emoji: { emojiId: '🎵', shortcuts: [':note:'] }, text: 'x' }] }, 'Hi 🎵'],
    ['emoji by first shortcut', { runs: [{ emoji: { shortcuts: [':fire:', ':flame:'] } }] }, ':fire:'],
    ['emoji by its text', { runs: [{ emoji: {}, text: '*' }] }, '*'],
    ['missing text', undefined, ''],
    ['text yielding nothing', { runs: [{}] }, ''],
  ])('reads %s', (_name, value, expected) => {
    expect(readText(value).text).toBe(expected);
  });

  it('lets only runs with a browse endpoint link to a browse page, never emoji runs', () => {
    const text = readText({
      runs: [
        { text: 'Artist', navigationEndpoint: { browseEndpoint: { browseId: 'UCabc' } } },
        { text: 'Video', navigationEndpoint: { watchEndpoint: { videoId: 'abc' } } },
        { emoji: { emojiId: 'e' }, navigationEndpoint: { browseEndpoint: { browseId: 'UCemoji' } } },
      ],
    });
    expect(text.runs?.map((r) => r.browseId)).toEqual(['UCabc', undefined, undefined]);
  });
});

describe('thumbnail lists', () => {
  it('orders by width, widest first, keeping the given order among equal widths', () => {
    const list = readThumbnails({
      thumbnails: [
        { url: 'a60', width: 60, height: 60 },
        { url: 'b120', width: 120, height: 120 },
        { url: 'c60', width: 60, height: 30 },
        { url: 'd120', width: 120, height: 60 },
      ],
    });
    expect(list.map((t) => t.url)).toEqual(['b120', 'd120', 'a60', 'c60']);
    expect(widestUrl(list)).toBe('b120');
    expect(narrowestUrl(list)).toBe('c60');
  });

  it('falls back to sources and reads a missing list as empty', () => {
    expect(readThumbnails({ sources: [{ url: 's', width: 1, height: 1 }] }).map((t) => t.url)).toEqual(['s']);
    expect(readThumbnails(undefined)).toEqual([]);
    expect(widestUrl([])).toBeUndefined();
  });
});
