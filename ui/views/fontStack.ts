// The UI's font stack, narrowed at start to the families this machine has.
// A family the system lacks never wins a CSS font match, so leaving it out
// changes no glyph. But the webview looks every listed family up again for
// each size and weight the page uses; on a desktop without those families
// the fruitless lookups alone took more than 100 ms of the first layout.

/** The families of `--font` in tokens.css, in order, before the generic family. */
export const FONT_FAMILIES = ['-apple-system', 'BlinkMacSystemFont', "'SF Pro Text'", "'Segoe UI'", 'Roboto'] as const;
export const GENERIC_FAMILY = 'sans-serif';

/** The stack with only the families `isInstalled` confirms; the generic family always ends it. */
export function installedFontStack(isInstalled: (family: string) => boolean): string {
  return [...FONT_FAMILIES.filter((family) => isInstalled(family)), GENERIC_FAMILY].join(', ');
}

/**
 * Tells whether the webview has a font for `family`: text set in it, with a
 * generic fallback behind, measures differently from the bare fallback for
 * at least one of two fallbacks of different build. Without a canvas it
 * cannot tell and keeps every family.
 */
export function canvasFontProbe(doc: Document): (family: string) => boolean {
  const context = doc.createElement('canvas').getContext('2d');
  if (!context) return () => true;
  const sample = 'mmmmmmmmmmlli WÖQ@#1';
  const widthIn = (font: string) => {
    context.font = font;
    return context.measureText(sample).width;
  };
  const fallbacks = ['monospace', 'serif'].map((generic) => ({ generic, width: widthIn(`72px ${generic}`) }));
  return (family) => fallbacks.some(({ generic, width }) => widthIn(`72px ${family}, ${generic}`) !== width);
}

/** Sets `--font` for the whole page to the stack this machine can use; run before the first render. */
export function applyInstalledFontStack(doc: Document): void {
  const style = doc.createElement('style');
  style.dataset.fontStack = '';
  style.textContent = `:root { --font: ${installedFontStack(canvasFontProbe(doc))}; }`;
  doc.head.append(style);
}
