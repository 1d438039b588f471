import { describe, expect, it } from 'vitest';
import { decideGlobalKey, type KeyContext, type KeyPress } from './globalKeys';

const press = (over: Partial<KeyPress>): KeyPress => ({ key: '', code: '', ctrlKey: false, metaKey: false, altKey: false, ...over });
const wide: KeyContext = { sheetOpen: false, quickSearchLaidOut: true, targetIsControl: false };

describe('global keys', () => {
  it.each<[string, KeyPress, KeyContext, { preventDefault: boolean; focusQuickSearch: boolean; player: string | null }]>([
    ['Ctrl+K in the wide layout focuses the quick search', press({ key: 'k', ctrlKey: true }), wide, { preventDefault: true, focusQuickSearch: true, player: null }],
    ['Meta+Shift+K counts as well', press({ key: 'K', metaKey: true }), wide, { preventDefault: true, focusQuickSearch: true, player: null }],
    ['Ctrl+K inside a field still focuses the quick search', press({ key: 'k', ctrlKey: true }), { ...wide, targetIsControl: true }, { preventDefault: true, focusQuickSearch: true, player: null }],
    ['Ctrl+K in the narrow layout keeps its default', press({ key: 'k', ctrlKey: true }), { ...wide, quickSearchLaidOut: false }, { preventDefault: false, focusQuickSearch: false, player: null }],
    ['Ctrl+K with the sheet open does nothing', press({ key: 'k', ctrlKey: true }), { ...wide, sheetOpen: true }, { preventDefault: false, focusQuickSearch: false, player: null }],
    ['plain k does nothing', press({ key: 'k' }), wide, { preventDefault: false, focusQuickSearch: false, player: null }],
    ['Space on the page toggles without scrolling', press({ key: ' ', code: 'Space' }), wide, { preventDefault: true, focusQuickSearch: false, player: 'toggle' }],
    ['Space in a field or on a button is left alone', press({ key: ' ', code: 'Space' }), { ...wide, targetIsControl: true }, { preventDefault: false, focusQuickSearch: false, player: null }],
    ['the media play key toggles', press({ key: 'MediaPlayPause' }), wide, { preventDefault: true, focusQuickSearch: false, player: 'toggle' }],
    ['Alt+ArrowRight goes to the next track', press({ key: 'ArrowRight', altKey: true }), wide, { preventDefault: false, focusQuickSearch: false, player: 'next' }],
    ['ArrowRight alone does nothing', press({ key: 'ArrowRight' }), wide, { preventDefault: false, focusQuickSearch: false, player: null }],
    ['Alt+ArrowLeft in a field does not go back', press({ key: 'ArrowLeft', altKey: true }), { ...wide, targetIsControl: true }, { preventDefault: false, focusQuickSearch: false, player: null }],
    ['the media previous key goes back', press({ key: 'MediaTrackPrevious' }), wide, { preventDefault: false, focusQuickSearch: false, player: 'prev' }],
    ['the media next key goes on', press({ key: 'MediaTrackNext' }), wide, { preventDefault: false, focusQuickSearch: false, player: 'next' }],
  ])('%s', (_name, keyPress, context, expected) => {
    const decision = decideGlobalKey(keyPress, context);
    expect({ preventDefault: decision.preventDefault, focusQuickSearch: decision.focusQuickSearch, player: decision.player }).toEqual(expected);
  });

  it('closes the sheet on Escape wherever the focus is', () => {
    for (const targetIsControl of [false, true]) {
      expect(decideGlobalKey(press({ key: 'Escape' }), { ...wide, sheetOpen: true, targetIsControl }).closeSheet).toBe(true);
    }
    expect(decideGlobalKey(press({ key: ' ', code: 'Space' }), { ...wide, sheetOpen: true }).closeSheet).toBe(false);
  });
});
