// Test support: stands in for the desktop shell at the page's edge by
// installing `window.__KELO__`, and records every relay call it answers.

export interface RelayCall {
  browse: boolean;
  body: string;
  clientName: string;
  clientVersion: string;
  userAgent: string;
}

export type RelayAnswer = (call: RelayCall) => string | Promise<string>;

export interface FakeShell {
  calls: RelayCall[];
  /** Parsed bodies of the calls, in order. */
  bodies(): Record<string, unknown>[];
  remove(): void;
}

export function installFakeShell(answer: RelayAnswer): FakeShell {
  const calls: RelayCall[] = [];
  const holder = globalThis as { window?: { __KELO__?: unknown } };
  const hadWindow = 'window' in holder;
  const previous = holder.window;
  holder.window = {
    __KELO__: {
      async invoke(command: string, args: Record<string, unknown> = {}) {
        if (command !== 'youtube_music_search_request') throw new Error(`unknown command ${command}`);
        const call = args as unknown as RelayCall;
        calls.push(call);
        return answer(call);
      },
      async listen() {
        return () => {};
      },
    },
  };
  return {
    calls,
    bodies: () => calls.map((call) => JSON.parse(call.body) as Record<string, unknown>),
    remove() {
      if (hadWindow) holder.window = previous;
      else delete holder.window;
    },
  };
}
