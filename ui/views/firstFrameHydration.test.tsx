// @vitest-environment jsdom
// The whole app taking over the starting frame the build renders
// (ui/firstFrame.tsx): whatever the storage holds besides the layout flags,
// React adopts the built elements without a mismatch and shows the stored
// content in the render right after.
import { act } from '@testing-library/react';
import { hydrateRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { sessionText } from '../player/playbackSession';
import { allFirstFrameVariants, FIRST_FRAME_VALUES } from '../state/firstFrameVariant';
import { PLAYBACK_SESSION_KEY } from '../state/storageKeys';
import { renderFirstFrame } from '../firstFrame';
import { App } from './App';

let root: Root | null = null;
let container: HTMLElement;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  container = document.createElement('div');
  document.body.append(container);
  window.__KELO__ = {
    invoke: async () => {
      throw new Error('nicht erreichbar');
    },
    listen: async () => () => {},
  } as Window['__KELO__'];
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  container.remove();
  delete window.__KELO__;
});

const track = { id: 'hydrate0001', title: 'Nachtzug nach Süden', artist: 'Lina Berg', thumb: 'https://i.ytimg.com/vi/hydrate0001/hqdefault.jpg' };

/** Stored data a returning user has, none of which the built frame shows. */
const RETURNING_USER: Record<string, string> = {
  favs: JSON.stringify([track]),
  recent: JSON.stringify([track]),
  playlists: JSON.stringify([{ id: 'pl-h', name: 'Frühstück', tracks: [track] }]),
  region: JSON.stringify('AT'),
  keloEvenLoudness: 'true',
  keloLocalVideoVisible: 'false',
  [PLAYBACK_SESSION_KEY]: sessionText({ queue: [track], index: 0, positionSeconds: 42, durationSeconds: 200, shuffle: true, repeat: 'all', volume: 0.5 }),
};

describe('taking over the built starting frame', () => {
  it.each(allFirstFrameVariants(FIRST_FRAME_VALUES))('adopts variant $variant for a returning user without a mismatch', async ({ stored }) => {
    for (const [key, text] of Object.entries(stored)) localStorage.setItem(key, text);
    container.innerHTML = renderFirstFrame();
    const builtApp = container.querySelector('.app');
    const layoutOf = (element: Element | null | undefined) =>
      [...(element?.classList ?? [])].filter((name) => name === 'queue-open' || name === 'rail-pinned');
    const builtLayout = layoutOf(builtApp);
    expect(container.innerHTML).not.toContain('Nachtzug');
    expect([...container.querySelectorAll('img')].every((image) => image.getAttribute('src') === '/favicon.svg')).toBe(true);

    for (const [key, text] of Object.entries(RETURNING_USER)) localStorage.setItem(key, text);
    const problems: unknown[] = [];
    await act(async () => {
      root = hydrateRoot(container, <App />, { onRecoverableError: (error) => problems.push(error) });
    });
    expect(problems).toEqual([]);
    // The same element, not a replacement, with the layout it was built with.
    expect(container.querySelector('.app')).toBe(builtApp);
    expect(layoutOf(builtApp)).toEqual(builtLayout);
    // Stored content follows at once, and nothing stored was overwritten with a default.
    expect(container.textContent).toContain('Nachtzug nach Süden');
    expect(container.querySelector('.rail-playlists')?.textContent).toContain('Frühstück');
    // The restored queue: the player bar no longer waits for music.
    expect(container.textContent).not.toContain('Bereit für Musik');
    for (const [key, text] of Object.entries(RETURNING_USER)) expect(localStorage.getItem(key)).toBe(text);
  });
});
