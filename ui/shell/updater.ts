// The page's client for the shell's self-updater: the check and the one-step
// download-and-install, with the progress events in between. Outside the
// desktop shell there is no updater: a check finds nothing and an install
// fails.
import { desktopShell, type ShellBridge, type Unlisten } from './bridge';

export const UPDATE_CHECK_TIMEOUT_MS = 8000;
/** How much longer than the shell's limit the page waits for the shell's answer. */
export const UNANSWERED_GRACE_MS = 2000;
/** Sent by the shell when the window is shown again from the tray. */
export const CHECK_UPDATES_EVENT = 'kelo-check-updates';
export const UPDATE_PROGRESS_EVENT = 'kelo-update-progress';

/** An update as the shell's check reports it. */
export interface AvailableUpdate {
  version: string;
  currentVersion: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export type UpdateProgressEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data: Record<string, never> };

function isAvailableUpdate(value: unknown): value is AvailableUpdate {
  return typeof value === 'object' && value !== null && typeof (value as { version?: unknown }).version === 'string';
}

/** What one check found; a failure is told apart only where a person asked for the check. */
export type UpdateCheckOutcome = { kind: 'none' } | { kind: 'update'; update: AvailableUpdate } | { kind: 'failed' };

/** Never rejects: outside the desktop shell, a failed or timed-out check is `failed`; an answer without a version is no update. */
export async function checkForUpdateOutcome(shell: ShellBridge | null = desktopShell()): Promise<UpdateCheckOutcome> {
  if (!shell) return { kind: 'failed' };
  // The shell keeps the time limit; should its answer never come, the page
  // gives up a little later, so one lost answer cannot hold every later
  // check (they share the pending one) for the rest of the run.
  let giveUp: ReturnType<typeof setTimeout> | undefined;
  const unanswered = new Promise<UpdateCheckOutcome>((resolve) => {
    giveUp = setTimeout(() => resolve({ kind: 'failed' }), UPDATE_CHECK_TIMEOUT_MS + UNANSWERED_GRACE_MS);
  });
  const answered = shell.invoke<unknown>('updater:check', { timeoutMs: UPDATE_CHECK_TIMEOUT_MS }).then(
    (answer): UpdateCheckOutcome => (isAvailableUpdate(answer) ? { kind: 'update', update: answer } : { kind: 'none' }),
    (): UpdateCheckOutcome => ({ kind: 'failed' }),
  );
  try {
    return await Promise.race([answered, unanswered]);
  } finally {
    clearTimeout(giveUp);
  }
}

/** The update on offer, or null. Never rejects: a failed or timed-out check, or an answer without a version, is no update. */
export async function checkForUpdate(shell: ShellBridge | null = desktopShell()): Promise<AvailableUpdate | null> {
  const outcome = await checkForUpdateOutcome(shell);
  return outcome.kind === 'update' ? outcome.update : null;
}

/**
 * Wraps a check so that at most one runs at a time: a call while one is
 * pending gets the pending one's result instead of starting another.
 */
export function singleFlight<T>(run: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | null = null;
  return () => {
    pending ??= run().finally(() => {
      pending = null;
    });
    return pending;
  };
}

type UpdateFoundListener = (update: AvailableUpdate) => void;
const updateFoundListeners = new Set<UpdateFoundListener>();

/** Hears of every update the shared check finds, whoever asked for the check (the dialog offers it). */
export function onUpdateFound(listener: UpdateFoundListener): () => void {
  updateFoundListeners.add(listener);
  return () => updateFoundListeners.delete(listener);
}

/**
 * The one update check shared by every trigger: the start, the shell's
 * "kelo-check-updates" and the settings page's button. A found update goes
 * to the `onUpdateFound` listeners; the outcome also goes to the caller.
 */
export const sharedUpdateCheck = singleFlight(async (): Promise<UpdateCheckOutcome> => {
  const outcome = await checkForUpdateOutcome();
  if (outcome.kind === 'update') for (const listener of [...updateFoundListeners]) listener(outcome.update);
  return outcome;
});

/**
 * Downloads, verifies and starts the installer of the checked `version`,
 * passing the shell's progress events on in order. On success the shell ends
 * the program, so the promise may never settle; a failure rejects.
 */
export async function downloadAndInstall(
  version: string,
  onProgress: (event: UpdateProgressEvent) => void,
  shell: ShellBridge | null = desktopShell(),
): Promise<void> {
  if (!shell) throw new Error('Kein Updater verfügbar.');
  const unlisten: Unlisten = await shell.listen<UpdateProgressEvent>(UPDATE_PROGRESS_EVENT, onProgress);
  try {
    await shell.invoke('updater:download_and_install', { version });
  } finally {
    unlisten();
  }
}
