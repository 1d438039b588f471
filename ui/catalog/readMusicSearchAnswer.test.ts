import { describe, expect, it } from 'vitest';
import { artistItem, musicShelf, searchAnswer } from '../../tests/fixtures/innertube-small/answers';
import { readMusicSearchAnswer } from './readMusicSearchAnswer';

const withTabContent = (content: unknown) => ({
  contents: { tabbedSearchResultsRenderer: { tabs: [{ tabRenderer: { selected: true, content } }] } },
});

describe('search answers of an unexpected shape', () => {
  it.each([
    ['no contents', { responseContext: {} }, 'Response did not contain any contents.'],
    [
      'contents of another kind',
      { contents: { singleColumnBrowseResultsRenderer: {} } },
      'Cannot cast SingleColumnBrowseResults to one of TabbedSearchResults',
    ],
    [
      'no selected tab',
      { contents: { tabbedSearchResultsRenderer: { tabs: [{ tabRenderer: { selected: false, content: {} } }] } } },
      'Could not find target tab.',
    ],
    ['a tab without content', withTabContent(undefined), 'Target tab did not have any content.'],
    ['a tab with an unknown content', withTabContent({ gridRenderer: {} }), 'Target tab did not have any content.'],
    ['a queue', withTabContent({ musicQueueRenderer: {} }), 'Cannot cast MusicQueue to one of SectionList'],
    ['a rich grid', withTabContent({ richGridRenderer: {} }), 'Cannot cast RichGrid to one of SectionList'],
    ['a message', withTabContent({ messageRenderer: {} }), 'Cannot cast Message to one of SectionList'],
    [
      'a header other than chips',
      searchAnswer([], { musicHeaderRenderer: {} }),
      'Cannot cast MusicHeader to one of ChipCloud',
    ],
    [
      'a carousel among the sections',
      searchAnswer([musicShelf([]), { musicCarouselShelfRenderer: {} }]),
      'Expected node of any type MusicShelf, MusicCardShelf, ItemSection, got MusicCarouselShelf',
    ],
  ])('fails on %s', (_name, answer, message) => {
    expect(readMusicSearchAnswer(answer)).toEqual({ ok: false, error: message });
  });
});

describe('shelves of a search answer', () => {
  it('reads every music shelf in order, passing over card shelves, item sections and promotions', () => {
    const answer = searchAnswer(
      [
        { musicCardShelfRenderer: { contents: [artistItem('UCcardcardcardcardcardca', 'Card')] } },
        musicShelf([artistItem('UCaaaaaaaaaaaaaaaaaaaaaa', 'First'), { musicTwoRowItemRenderer: {} }]),
        { adSlotRenderer: {} },
        { itemSectionRenderer: { contents: [{ messageRenderer: {} }] } },
        musicShelf([artistItem('UCbbbbbbbbbbbbbbbbbbbbbb', 'Second')]),
      ],
      { adSlotRenderer: {} },
    );
    const read = readMusicSearchAnswer(answer);
    expect(read.ok && read.value.map((shelf) => shelf.entries.map((e) => e.name))).toEqual([['First'], ['Second']]);
  });

  it('accepts an answer without a header and without shelves', () => {
    expect(readMusicSearchAnswer(searchAnswer([], null))).toEqual({ ok: true, value: [] });
  });
});
