// What one key press on the window does. The decision is pure so that the
// rules (typing in fields, buttons, the narrow layout, the open sheet) can be
// checked without a window; useGlobalKeys carries it out.

export interface KeyPress {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

export interface KeyContext {
  sheetOpen: boolean;
  /** The toolbar's quick search field has a width, which it has only in the wide layout. */
  quickSearchLaidOut: boolean;
  /** The event's target lies inside a button, field, selection list or editable element. */
  targetIsControl: boolean;
}

export type PlayerKeyAction = 'toggle' | 'next' | 'prev';

export interface KeyDecision {
  preventDefault: boolean;
  focusQuickSearch: boolean;
  closeSheet: boolean;
  player: PlayerKeyAction | null;
}

const NOTHING: KeyDecision = { preventDefault: false, focusQuickSearch: false, closeSheet: false, player: null };

export function decideGlobalKey(press: KeyPress, context: KeyContext): KeyDecision {
  if (
    (press.ctrlKey || press.metaKey) &&
    press.key.toLowerCase() === 'k' &&
    !context.sheetOpen &&
    context.quickSearchLaidOut
  ) {
    return { ...NOTHING, preventDefault: true, focusQuickSearch: true };
  }
  const closeSheet = press.key === 'Escape';
  if (context.targetIsControl) return { ...NOTHING, closeSheet };
  if (press.code === 'Space' || press.key === 'MediaPlayPause') {
    return { ...NOTHING, closeSheet, preventDefault: true, player: 'toggle' };
  }
  if (press.key === 'MediaTrackNext' || (press.key === 'ArrowRight' && press.altKey)) {
    return { ...NOTHING, closeSheet, player: 'next' };
  }
  if (press.key === 'MediaTrackPrevious' || (press.key === 'ArrowLeft' && press.altKey)) {
    return { ...NOTHING, closeSheet, player: 'prev' };
  }
  return { ...NOTHING, closeSheet };
}

/** Selector of the elements inside which keys belong to the element, not to the player. */
export const CONTROL_SELECTOR = 'button, input, select, textarea, [contenteditable]:not([contenteditable="false"])';
