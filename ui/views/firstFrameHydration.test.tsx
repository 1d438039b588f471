// @vitest-environment jsdom
// The whole app taking over the starting frame the build renders
// (ui/firstFrame.tsx): whatever the storage holds besides the layout flags,
// React adopts the built elements without a mismatch and shows the stored
// content in the render right after.
import { act } from '@testing-library/react';
import { hydrateRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { allFirstFrameVariants, FIRST_FRAME_VALUES } from '../state/firstFrameVariant';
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
};

describe('taking over the built starting frame', () => {
  it.each(allFirstFrameVariants(FIRST_FRAME_VALUES))('adopts variant $variant for a returning user without a mismatch', async ({ stored }) => {
    for (const [key, text] of Object.entries(stored)) localStorage.setItem(key, text);
    container.innerHTML = renderFirstFrame();
    const builtApp = container.querySelector('.app');
    const builtClasses = builtApp?.className;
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
    expect(builtApp?.className).toBe(builtClasses);
    // Stored content follows at once, and nothing stored was overwritten with a default.
    expect(container.textContent).toContain('Nachtzug nach Süden');
    expect(container.querySelector('.rail-playlists')?.textContent).toContain('Frühstück');
    for (const [key, text] of Object.entries(RETURNING_USER)) expect(localStorage.getItem(key)).toBe(text);
  });
});
