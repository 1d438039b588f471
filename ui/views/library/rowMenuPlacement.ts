// Where a row's menu opens. The "Mehr" button opens it at its fixed place
// below the button; a right-click opens it at the pointer, kept inside the
// row's width, and upwards in the lower half of the window so that it does
// not run under the player bar.

/** The menu's least width (the stylesheet's `min-width` of `.menu`). */
export const ROW_MENU_MIN_WIDTH_PX = 180;

export interface PointerMenuPlacement {
  /** From the row's left and top edges. */
  leftPx: number;
  topPx: number;
  upward: boolean;
}

export function pointerMenuPlacement(
  pointer: { x: number; y: number },
  row: { left: number; top: number; width: number },
  viewportHeightPx: number,
): PointerMenuPlacement {
  const rightmost = Math.max(0, row.width - ROW_MENU_MIN_WIDTH_PX);
  return {
    leftPx: Math.round(Math.min(Math.max(pointer.x - row.left, 0), rightmost)),
    topPx: Math.round(pointer.y - row.top),
    upward: pointer.y > viewportHeightPx / 2,
  };
}
