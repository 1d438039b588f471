// Settings a test build of the program hands the page at run time
// (KELO_TEST_PAGE_SETTINGS, see docs/shell.md): shorter sleep-timer minutes
// and loopback addresses for outside services. A release build never sets
// them, so there the page runs with its real values.

export interface ShellTestSettings {
  sleepMinuteMs?: number;
  sleepFadeMs?: number;
  /** Names of ui/catalog/endpoints.ts and the addresses that replace them. */
  endpoints?: Record<string, string>;
}

declare global {
  interface Window {
    __KELO_TEST_SETTINGS__?: unknown;
  }
}

const positive = (value: unknown): number | undefined => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : undefined);

/** The settings the shell gave, checked; empty outside a test build. */
export function shellTestSettings(): ShellTestSettings {
  const given = typeof window === 'undefined' ? undefined : window.__KELO_TEST_SETTINGS__;
  if (typeof given !== 'object' || given === null) return {};
  const { sleepMinuteMs, sleepFadeMs, endpoints } = given as Record<string, unknown>;
  const settings: ShellTestSettings = {};
  if (positive(sleepMinuteMs)) settings.sleepMinuteMs = positive(sleepMinuteMs);
  if (positive(sleepFadeMs)) settings.sleepFadeMs = positive(sleepFadeMs);
  if (typeof endpoints === 'object' && endpoints !== null) {
    settings.endpoints = Object.fromEntries(Object.entries(endpoints).filter((entry): entry is [string, string] => typeof entry[1] === 'string'));
  }
  return settings;
}
