// The outside guard that every app test's programs talk to: a program ended
// or killed in the middle of a request resets its connection, which must
// not leave an unheard error in the test run (Vitest fails the run for it),
// and a program that keeps its connection open must not keep the guard from
// stopping.
import { connect, type Socket } from 'node:net';

import { afterEach, expect, it } from 'vitest';

import { startOutsideGuard, type OutsideGuard } from './support/outsideGuard';
import { waitUntil } from './support/processes';

const TUNNEL_REQUEST = 'CONNECT www.youtube.com:443 HTTP/1.1\r\nHost: www.youtube.com:443\r\n\r\n';

let guard: OutsideGuard | undefined;
afterEach(async () => {
  await guard?.stop();
  guard = undefined;
});

/** A program's connection that keeps its own side open until told otherwise. */
async function askForTunnel(proxyUrl: string): Promise<Socket> {
  const { hostname, port } = new URL(proxyUrl);
  const socket = connect({ port: Number(port), host: hostname, allowHalfOpen: true });
  socket.on('error', () => {});
  await new Promise((resolve) => socket.once('connect', resolve));
  socket.write(TUNNEL_REQUEST);
  await waitUntil('the guard to take the request', () => (guard!.openTunnels() === 1 ? true : undefined), 10_000);
  return socket;
}

it('takes a tunnel request whose program resets the connection', async () => {
  guard = await startOutsideGuard();
  const socket = await askForTunnel(guard.proxyUrl);
  expect(guard.hosts).toEqual(['www.youtube.com:443']);
  socket.resetAndDestroy();
  await waitUntil('the guard to let go of the connection', () => (guard!.openTunnels() === 0 ? true : undefined), 10_000);
});

it('stops while a program still holds its tunnel open', async () => {
  guard = await startOutsideGuard();
  const socket = await askForTunnel(guard.proxyUrl);
  await guard.stop();
  guard = undefined;
  socket.destroy();
});
