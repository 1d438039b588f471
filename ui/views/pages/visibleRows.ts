// Which rows of a long list of equal-height rows are in view, so that a list
// of thousands renders only those (and a margin) instead of every row.

export interface RowWindow {
  /** Index of the first rendered row. */
  first: number;
  /** One past the last rendered row. */
  end: number;
}

/**
 * `listTopPx` is the list's top relative to the top of the viewport (negative
 * once scrolled past); `marginRows` more rows are rendered on either side.
 */
export function visibleRows(count: number, rowHeightPx: number, listTopPx: number, viewportHeightPx: number, marginRows: number): RowWindow {
  if (count === 0 || rowHeightPx <= 0) return { first: 0, end: count };
  const firstInView = Math.floor(Math.max(0, -listTopPx) / rowHeightPx);
  const endInView = Math.ceil(Math.max(0, viewportHeightPx - listTopPx) / rowHeightPx);
  const first = Math.min(count, Math.max(0, firstInView - marginRows));
  const end = Math.min(count, Math.max(first, endInView + marginRows));
  return { first, end };
}
