// The status line of the settings page's update check.
import type { UpdateCheckOutcome } from '../../shell/updater';

export const UPDATE_CHECK_RUNNING = 'Suche nach Updates …';
export const UPDATE_CHECK_NONE = 'KELO DEVED ist auf dem neuesten Stand.';
export const UPDATE_CHECK_FAILED = 'Die Suche nach Updates ist fehlgeschlagen. Versuche es später erneut.';

/** A found update is offered by the update dialog; the line names it for after the dialog. */
export function updateCheckStatus(outcome: UpdateCheckOutcome): string {
  switch (outcome.kind) {
    case 'none':
      return UPDATE_CHECK_NONE;
    case 'update':
      return `Version ${outcome.update.version} ist verfügbar.`;
    case 'failed':
      return UPDATE_CHECK_FAILED;
  }
}
