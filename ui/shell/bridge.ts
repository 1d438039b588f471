// The page's view of the desktop shell. The shell injects `window.__KELO__`
// at document start; in a plain browser it is absent and every shell feature
// reports itself unavailable.

export type Unlisten = () => void;

export interface ShellBridge {
  /** Resolves with the command's value; rejects with an Error whose message is the shell's failure text. */
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    __KELO__?: ShellBridge;
  }
}

export function desktopShell(): ShellBridge | null {
  return typeof window !== 'undefined' && window.__KELO__ ? window.__KELO__ : null;
}

/**
 * Asks the shell and lets it be, for courtesies (announcing an import,
 * giving memory back) whose answer or failure changes nothing in the page.
 */
export function tellShell(command: string, args?: Record<string, unknown>): void {
  try {
    desktopShell()?.invoke(command, args).catch(() => {});
  } catch {
    // no shell to tell
  }
}

/** Message text of whatever a rejected shell call produced. */
export function shellErrorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  return String(error);
}
