import { buildClientContext, type ClientContext } from './innertubeContext';
import { BASE_CLIENT } from './innertubeIdentities';
import { secureRandomIndex, type RandomIndex } from './randomIndex';
import { pickSessionUserAgent } from './sessionUserAgents';
import { makeVisitorData } from './visitorData';

// The one client session of a run. Creating it sends nothing: every value is
// fixed or made here, and it never changes afterwards, so every request of a
// run presents the same visitor.

export interface InnerTubeSession {
  readonly language: string;
  readonly region: string;
  readonly visitorData: string;
  readonly userAgent: string;
  readonly timeZone: string;
  /** Positive east of Greenwich. */
  readonly utcOffsetMinutes: number;
  /** Built with the base identity; each request puts its own into a copy. */
  readonly clientContext: ClientContext;
}

/** Where a session's random and system-dependent values come from. */
export interface SessionEnvironment {
  randomIndex: RandomIndex;
  nowMs(): number;
  timeZone(): string;
  utcOffsetMinutes(): number;
}

export const systemSessionEnvironment: SessionEnvironment = {
  randomIndex: secureRandomIndex,
  nowMs: () => Date.now(),
  timeZone: () => Intl.DateTimeFormat().resolvedOptions().timeZone,
  // getTimezoneOffset counts minutes west of Greenwich.
  utcOffsetMinutes: () => -new Date().getTimezoneOffset() || 0,
};

export function createInnerTubeSession(env: SessionEnvironment = systemSessionEnvironment): InnerTubeSession {
  const userAgent = pickSessionUserAgent(env.randomIndex);
  const timeZone = env.timeZone();
  const utcOffsetMinutes = env.utcOffsetMinutes();
  const visitorData = makeVisitorData(env.randomIndex, env.nowMs());
  const fields = { language: 'en', region: 'DE', visitorData, userAgent, timeZone, utcOffsetMinutes };
  return Object.freeze({ ...fields, clientContext: buildClientContext(fields, BASE_CLIENT) });
}

export type SessionSource = () => Promise<InnerTubeSession>;

/**
 * A slot holding the session, or its creation while that runs, so callers
 * that arrive meanwhile share one creation. A failed creation leaves the slot
 * empty, and the next caller tries again.
 */
export function makeSessionSlot(create: () => InnerTubeSession | Promise<InnerTubeSession>): SessionSource {
  let slot: Promise<InnerTubeSession> | null = null;
  return () => {
    if (slot) return slot;
    const creation = (async () => create())();
    slot = creation;
    creation.catch(() => {
      if (slot === creation) slot = null;
    });
    return creation;
  };
}

export const getInnerTubeSession: SessionSource = makeSessionSlot(() => createInnerTubeSession());
