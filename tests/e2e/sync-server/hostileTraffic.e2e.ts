// The built kelo-sync-server under traffic that tries to wear it down:
// stalled handshakes, slow and oversized heads, idle connections, floods
// past its caps and its descriptor limit, keyless bodies, and the wait it
// announces to an address that keeps failing.
import { afterEach, describe, expect, it } from 'vitest';
import { startSyncServer, type SyncServer } from '../support/syncServer';
import {
  descriptorsInUse,
  idleAfterRequest,
  idleTls,
  peerRequest,
  residentKiB,
  slowHead,
  socketsInUse,
  stalledBody,
  stalledHandshake,
  waitFor,
  type HeldConnection,
} from './hostilePeers';

const MiB = 1024 * 1024;

let servers: SyncServer[] = [];
let peers: HeldConnection[] = [];

async function serve(options: Parameters<typeof startSyncServer>[0] = {}): Promise<SyncServer> {
  const server = await startSyncServer(options);
  servers.push(server);
  return server;
}

async function stalled(server: SyncServer, count: number, localAddress: string): Promise<HeldConnection[]> {
  const opened = await Promise.all(Array.from({ length: count }, () => stalledHandshake(server.origin, localAddress)));
  peers.push(...opened);
  return opened;
}

const openCount = (connections: HeldConnection[]) => connections.filter((c) => c.isOpen()).length;

// Ends the peers and waits until the server has closed its side of them
// (it holds no more sockets than before they came): until then it is still
// at its cap and rightly sheds a new connection.
async function endPeers(server: SyncServer, connections: HeldConnection[], socketsBefore: number): Promise<void> {
  for (const peer of connections) peer.destroy();
  await waitFor(() => socketsInUse(server.pid) <= socketsBefore, 'the server has closed the ended connections');
}

/**
 * The status of a request once one gets through. Connections the kernel
 * queued during a flood are still being taken and shed for a moment after
 * it, and one of ours may be among them: that one is reset, and asked again.
 */
async function statusOnceServing(server: SyncServer): Promise<number> {
  const giveUpAt = Date.now() + 30_000;
  for (;;) {
    try {
      return (await server.request({ key: server.key })).status;
    } catch (error) {
      if (Date.now() > giveUpAt) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

afterEach(async () => {
  for (const peer of peers) peer.destroy();
  peers = [];
  await Promise.all(servers.map((s) => s.stop()));
  servers = [];
});

describe('kelo-sync-server under hostile connections', () => {
  it('answers others while connections stall in the TLS handshake, and sheds what is over its caps', async () => {
    const server = await serve({ serveArgs: ['--max-connections', '90', '--max-connections-per-address', '64', '--handshake-timeout', '600'] });
    const socketsBefore = socketsInUse(server.pid);
    // 100 stalled handshakes from one address: 64 are held, the rest shed at once.
    const fromOne = await stalled(server, 100, '127.0.0.2');
    await waitFor(() => openCount(fromOne) === 64, 'the connections over the per-address cap are closed');
    const answer = await server.request({ key: server.key });
    expect(answer.status).toBe(200);
    expect(openCount(fromOne)).toBe(64);

    // The overall cap: 26 more from another address fill it to 90 (25 if
    // the answered GET's connection is not yet gone); what comes then is
    // closed at once.
    const fromTwo = await stalled(server, 30, '127.0.0.3');
    await waitFor(() => openCount(fromTwo) <= 26, 'the connections over the overall cap are closed');
    expect(openCount(fromTwo)).toBeGreaterThanOrEqual(25);
    const shed = await stalledHandshake(server.origin, '127.0.0.4');
    peers.push(shed);
    await shed.closed;

    // Once the stalled ones are gone, everyone is served again.
    await endPeers(server, [...fromOne, ...fromTwo], socketsBefore);
    expect((await server.request({ key: server.key })).status).toBe(200);
  });

  it('closes stalled handshakes, slow heads, stalled bodies and idle connections when their time is up', async () => {
    const limits = { handshake: 1, header: 1.5, idle: 1, transfer: 1 };
    const server = await serve({
      serveArgs: ['--handshake-timeout', String(limits.handshake), '--header-timeout', String(limits.header),
        '--idle-timeout', String(limits.idle), '--transfer-timeout', String(limits.transfer)],
    });
    const ca = server.certificatePem;
    const cases: { name: string; open: () => Promise<HeldConnection>; limitS: number }[] = [
      { name: 'a handshake that stops', open: () => stalledHandshake(server.origin), limitS: limits.handshake },
      { name: 'a TLS connection without a request', open: () => idleTls(server.origin, ca), limitS: limits.handshake },
      // A byte every 100 ms keeps any inactivity limit from ever firing.
      { name: 'a head sent a byte at a time', open: () => slowHead(server.origin, ca, 100), limitS: limits.header },
      { name: 'a kept-alive connection after its answer', open: () => idleAfterRequest(server.origin, ca, server.key), limitS: limits.idle },
      { name: 'a save whose body stops', open: () => stalledBody(server.origin, ca, server.key), limitS: limits.transfer },
    ];
    await Promise.all(
      cases.map(async (c) => {
        const openedAt = Date.now();
        const connection = await c.open();
        peers.push(connection);
        const closedAt = await connection.closed;
        expect(closedAt - openedAt, c.name).toBeGreaterThanOrEqual(c.limitS * 1000 - 50);
      }),
    );
    expect((await server.request({ key: server.key })).status).toBe(200);
  });

  // Under a descriptor limit of 64: once with the cap the server derives
  // from the limit, once with a cap set far above it, so that accepting
  // really fails for want of descriptors. Either way the server must serve
  // again once the flood is gone.
  it.each([
    { name: 'the cap derived from the descriptor limit', serveArgs: [] as string[] },
    { name: 'a cap above the descriptor limit', serveArgs: ['--max-connections', '1000'] },
  ])('serves again after a flood past its descriptor limit ($name)', async ({ serveArgs }) => {
    const descriptorLimit = 64;
    const server = await serve({
      descriptorLimit,
      serveArgs: [...serveArgs, '--max-connections-per-address', '0', '--handshake-timeout', '600'],
    });
    const socketsBefore = socketsInUse(server.pid);
    for (const from of ['127.0.0.2', '127.0.0.3']) {
      const flood = await stalled(server, 150, from);
      await waitFor(
        () => descriptorsInUse(server.pid) >= descriptorLimit - 2 || openCount(flood) < flood.length,
        'the server holds as many connections as it can',
      );
      await endPeers(server, flood, socketsBefore);
      expect(await statusOnceServing(server)).toBe(200);
    }
  });

  it('answers a head over its size limit with 431 and serves an ordinary one', async () => {
    const server = await serve();
    const ca = server.certificatePem;
    const cases = [
      { name: 'a 4 KiB header', bytes: 4 * 1024, status: 200 },
      { name: 'a 64 KiB header', bytes: 64 * 1024, status: 431 },
      { name: 'a 1 MiB header', bytes: MiB, status: 431 },
    ];
    for (const c of cases) {
      const answer = await peerRequest(server.origin, ca, { key: server.key, headers: { 'X-Padding': 'p'.repeat(c.bytes) } });
      expect(answer.status, c.name).toBe(c.status);
    }
  });
});

describe('kelo-sync-server and request bodies', () => {
  it('refuses keyless saves before reading their bodies, and invites a body only after the key is accepted', async () => {
    const server = await serve();
    const ca = server.certificatePem;
    const firstChunk = Buffer.alloc(256 * 1024, 'x');
    const before = residentKiB(server.pid);
    // 20 saves, each announcing 8 MiB, from 20 addresses (so that the
    // failure throttle holds none back); their bodies never finish.
    const answers = await Promise.all(
      Array.from({ length: 20 }, (_, i) =>
        peerRequest(server.origin, ca, {
          method: 'PUT',
          key: i % 2 ? `wrong-${i}` : undefined,
          localAddress: `127.0.1.${i + 1}`,
          announcedBytes: 8 * MiB,
          body: firstChunk,
          expectContinue: i % 4 < 2,
        }),
      ),
    );
    for (const answer of answers) {
      expect(answer.status).toBe(401);
      expect(answer.invitedBody).toBe(false);
    }
    expect(residentKiB(server.pid) - before).toBeLessThan(16 * 1024);

    // With the right key, the body is invited and the save goes through.
    const { etag } = await server.request({ key: server.key });
    const snapshot = Buffer.from(JSON.stringify({ version: 1, favs: [], recent: [], playlists: [], region: 'DE' }));
    const saved = await peerRequest(server.origin, ca, {
      method: 'PUT',
      key: server.key,
      headers: { 'If-Match': etag!, 'Content-Type': 'application/json' },
      body: snapshot,
      expectContinue: true,
    });
    expect(saved.invitedBody).toBe(true);
    expect(saved.status).toBe(200);
    expect(saved.body).toBe(snapshot.toString());

    // A body announced over the limit is refused before it is read, too.
    const tooLarge = await peerRequest(server.origin, ca, {
      method: 'PUT',
      key: server.key,
      headers: { 'If-Match': saved.headers.etag as string },
      announcedBytes: 9 * MiB,
      body: firstChunk,
    });
    expect(tooLarge.status).toBe(413);
  });
});

describe('kelo-sync-server holding back an address with refused keys', () => {
  it('announces in Retry-After the wait that really holds', async () => {
    const server = await serve();
    const ca = server.certificatePem;
    const from = '127.0.0.9';
    const wrong = () => peerRequest(server.origin, ca, { key: 'wrong', localAddress: from });
    for (let i = 0; i < 5; i++) expect((await wrong()).status).toBe(401);
    // Requests sent together wait for successive slots until the next slot
    // lies too far ahead; that one is refused with the wait it faces.
    const waiting: Promise<{ status: number }>[] = [];
    let refused: Awaited<ReturnType<typeof wrong>> | undefined;
    while (!refused) {
      const attempt = wrong();
      waiting.push(attempt);
      const first = await Promise.race([attempt, new Promise<undefined>((resolve) => setTimeout(resolve, 200))]);
      if (first?.status === 429) refused = first;
    }
    const refusedAt = Date.now();
    const retryAfterS = Number(refused.headers['retry-after']);
    expect(retryAfterS).toBeGreaterThan(0);
    // Every waiting request gets its slot and fails.
    const settled = await Promise.all(waiting);
    expect(settled.filter((a) => a.status === 401).length).toBeGreaterThan(0);

    // At the announced moment the right key gets through without a wait of
    // its own (the next slot, had it moved, would be many seconds away).
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, refusedAt + retryAfterS * 1000 - Date.now())));
    const sentAt = Date.now();
    const answer = await peerRequest(server.origin, ca, { key: server.key, localAddress: from });
    expect(answer.status).toBe(200);
    expect(Date.now() - sentAt).toBeLessThan(5_000);
  }, 150_000);
});
