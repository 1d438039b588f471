// The window's starting frame as HTML, rendered at build time into
// index.html so the first paint needs only the page and its stylesheet. It is
// the tree the page renders at start with the same stored layout flags and an
// empty library, so the live render that replaces it shows no difference.
import { renderToString } from 'react-dom/server';
import { App } from './views/App';

export { allFirstFrameVariants, firstFrameVariant, FIRST_FRAME_VALUES } from './views/shell/firstFrameVariant';

export function renderFirstFrame(): string {
  return renderToString(<App />);
}
