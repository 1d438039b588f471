// The update dialog's state machine. No update: nothing shown. Offered: the
// dialog is open with usable buttons. Installing: buttons disabled, the
// cancel key refused, progress shown. Failed: open again with the failure
// text. A forgotten update comes back only through the next check.
import type { AvailableUpdate, UpdateProgressEvent } from '../../shell/updater';

export const UpdateTexts = {
  loading: 'Update wird geladen …',
  installing: 'Update wird installiert …',
  failed: 'Das Update konnte nicht installiert werden. Versuche es erneut.',
} as const;

export interface OfferedUpdate {
  version: string;
  /** Release notes; empty when there are none. */
  body: string;
}

export interface UpdateDialogState {
  update: OfferedUpdate | null;
  /** 0 to 100; null while the length is unknown, so the bar moves without a value. */
  percent: number | null;
  status: string;
  installing: boolean;
  expectedBytes: number;
  receivedBytes: number;
}

export const initialUpdateDialogState: UpdateDialogState = {
  update: null,
  percent: null,
  status: '',
  installing: false,
  expectedBytes: 0,
  receivedBytes: 0,
};

export type UpdateDialogAction =
  | { type: 'found'; update: AvailableUpdate }
  | { type: 'forget' }
  | { type: 'install' }
  | { type: 'progress'; event: UpdateProgressEvent }
  | { type: 'failed' };

function byteCount(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}

function withProgress(state: UpdateDialogState, event: UpdateProgressEvent): UpdateDialogState {
  switch (event.event) {
    case 'Started':
      return { ...state, expectedBytes: byteCount(event.data?.contentLength) };
    case 'Progress': {
      const receivedBytes = state.receivedBytes + byteCount(event.data?.chunkLength);
      const percent =
        state.expectedBytes > 0 ? Math.min(100, (receivedBytes * 100) / state.expectedBytes) : state.percent;
      return { ...state, receivedBytes, percent };
    }
    case 'Finished':
      return { ...state, status: UpdateTexts.installing };
    default:
      return state;
  }
}

export function updateDialogReducer(state: UpdateDialogState, action: UpdateDialogAction): UpdateDialogState {
  switch (action.type) {
    case 'found':
      if (state.installing) return state;
      return { ...state, status: '', update: { version: action.update.version, body: action.update.body ?? '' } };
    case 'forget':
      return state.installing ? state : { ...state, update: null };
    case 'install':
      if (state.installing || state.update === null) return state;
      return { ...state, installing: true, percent: null, status: UpdateTexts.loading, expectedBytes: 0, receivedBytes: 0 };
    case 'progress':
      return state.installing ? withProgress(state, action.event) : state;
    case 'failed':
      return { ...state, installing: false, status: UpdateTexts.failed };
  }
}
