// The window's starting frame as HTML, rendered at build time into
// index.html so the first paint needs only the page and its stylesheet. It is
// the tree the page renders while it takes this frame over (see
// state/useHydrating.ts): the stored layout flags, and nothing else stored.
import { renderToString } from 'react-dom/server';
import { App } from './views/App';

export { allFirstFrameVariants, firstFrameVariant, FIRST_FRAME_VALUES } from './state/firstFrameVariant';

export function renderFirstFrame(): string {
  return renderToString(<App />);
}
