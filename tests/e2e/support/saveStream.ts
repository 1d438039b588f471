// A device that saves again and again, each time under the tag of its last
// answer, until its server process is killed: what the crash tests need to
// tell which saves were acknowledged before the kill.
import { expect } from 'vitest';
import type { SyncAnswer, SyncServer } from './syncServer';

export interface SaveStreamOutcome {
  /** Every body sent, in order, the one under way at the kill included. */
  sent: string[];
  /** The last save answered with 200, as answered. */
  acknowledged: { body: string; etag: string | undefined };
}

/**
 * Streams saves of `bodyOf(i)` to `server` with `key` and SIGKILLs the
 * server once `acknowledgedBeforeKill` saves have been answered and
 * `extraDelayMs` more have passed (a different moment of the stream).
 */
export async function saveUntilKilled(
  server: SyncServer,
  key: string,
  bodyOf: (i: number) => string,
  acknowledgedBeforeKill: number,
  extraDelayMs = 0,
): Promise<SaveStreamOutcome> {
  let { etag } = await server.request({ key });
  const sent: string[] = [];
  let acknowledged: SaveStreamOutcome['acknowledged'] | undefined;
  let acknowledgedCount = 0;
  let stop = false;
  const stream = (async () => {
    for (let i = 0; !stop; i++) {
      const body = bodyOf(i);
      sent.push(body);
      try {
        const answer = await server.request({ method: 'PUT', key, ifMatch: etag, body });
        if (answer.status !== 200) throw new Error(`save answered ${answer.status}`);
        acknowledged = { body: answer.body, etag: answer.etag };
        acknowledgedCount++;
        etag = answer.etag;
      } catch (error) {
        if (stop) return;
        throw error;
      }
    }
  })();
  let streamFailure: unknown;
  stream.catch((error) => (streamFailure = error));
  while (acknowledgedCount < acknowledgedBeforeKill && streamFailure === undefined) {
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  await new Promise((resolve) => setTimeout(resolve, extraDelayMs));
  stop = true;
  await server.kill('SIGKILL');
  await stream;
  if (!acknowledged) throw new Error('no save was answered before the kill');
  return { sent, acknowledged };
}

/**
 * What a server keeps after such a kill: the last acknowledged state or the
 * one save that was under way, never an older one, under the tag it was
 * answered with.
 */
export function expectNothingAcknowledgedLost(stored: SyncAnswer, { sent, acknowledged }: SaveStreamOutcome): void {
  expect(stored.status).toBe(200);
  expect(sent.slice(-2)).toContain(stored.body);
  expect(sent.indexOf(stored.body)).toBeGreaterThanOrEqual(sent.indexOf(acknowledged.body));
  if (stored.body === acknowledged.body) expect(stored.etag).toBe(acknowledged.etag);
}
