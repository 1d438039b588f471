// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { FALLBACK_THUMB } from '../state/track';
import { Cover } from './Cover';

afterEach(cleanup);

// The webview paints a failed picture as its broken-image sign until the
// element shows something else; React's render of the placeholder comes
// later than the error event. What the element holds when the event has been
// handled, before React renders again, is what the next frame shows.
const failOutsideReact = (img: HTMLImageElement) => img.dispatchEvent(new Event('error'));

describe('a cover whose picture cannot load', () => {
  it.each([
    { whenFailed: 'placeholder' as const, src: FALLBACK_THUMB, visibility: '' },
    { whenFailed: 'hide' as const, src: 'http://127.0.0.1:9/gone.jpg', visibility: 'hidden' },
  ])('$whenFailed: the element changes in the error handler itself', async ({ whenFailed, src, visibility }) => {
    const { container } = render(<Cover className="cover" src="http://127.0.0.1:9/gone.jpg" whenFailed={whenFailed} />);
    const img = container.querySelector('img')!;
    failOutsideReact(img);
    expect(img.getAttribute('src')).toBe(src);
    expect(img.style.visibility).toBe(visibility);
    await act(async () => {});
    expect(container.querySelector('img')?.getAttribute('src') ?? null).toBe(whenFailed === 'hide' ? null : FALLBACK_THUMB);
  });

  it('tries a new address again after one failed', async () => {
    const { container, rerender } = render(<Cover src="http://127.0.0.1:9/a.jpg" />);
    await act(async () => failOutsideReact(container.querySelector('img')!));
    rerender(<Cover src="http://127.0.0.1:9/b.jpg" />);
    expect(container.querySelector('img')!.getAttribute('src')).toBe('http://127.0.0.1:9/b.jpg');
  });

  it('leaves a failing placeholder alone', async () => {
    const { container } = render(<Cover src={undefined} />);
    const img = container.querySelector('img')!;
    await act(async () => failOutsideReact(img));
    expect(img.getAttribute('src')).toBe(FALLBACK_THUMB);
  });
});
