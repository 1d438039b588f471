// Peers that misbehave towards the sync server: connections that stall in
// the TLS handshake or in their request head, idle ones, and requests sent
// from other loopback addresses (all of 127.0.0.0/8 reaches the server on
// 127.0.0.1), so that per-address rules can be seen on one machine. Every
// socket has an error handler: the server resets or closes them on purpose.
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { request as httpsRequest } from 'node:https';
import net from 'node:net';
import tls from 'node:tls';

export interface HeldConnection {
  /** Resolves with Date.now() when the server (or anyone) closed it. */
  closed: Promise<number>;
  isOpen(): boolean;
  destroy(): void;
}

function held(socket: net.Socket): HeldConnection {
  let open = true;
  socket.on('error', () => {});
  const closed = new Promise<number>((resolve) =>
    socket.once('close', () => {
      open = false;
      resolve(Date.now());
    }),
  );
  return { closed, isOpen: () => open, destroy: () => socket.destroy() };
}

function hostAndPort(origin: string): { host: string; port: number } {
  const url = new URL(origin);
  return { host: url.hostname, port: Number(url.port) };
}

// The start of a ClientHello: a handshake record announcing 512 bytes, of
// which only the first arrives.
const PARTIAL_CLIENT_HELLO = Buffer.from([0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00]);

/** A TCP connection that stops inside the TLS handshake. Resolves once connected. */
export function stalledHandshake(origin: string, localAddress = '127.0.0.1'): Promise<HeldConnection> {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ ...hostAndPort(origin), localAddress });
    const connection = held(socket);
    socket.once('error', reject);
    socket.once('connect', () => {
      socket.write(PARTIAL_CLIENT_HELLO);
      resolve(connection);
    });
  });
}

/** A TLS connection from `localAddress`; `onSecure` runs after the handshake. */
function tlsConnection(
  origin: string,
  ca: string,
  localAddress: string,
  onSecure: (socket: tls.TLSSocket, connection: HeldConnection, resolve: (c: HeldConnection) => void) => void,
): Promise<HeldConnection> {
  return new Promise((resolve, reject) => {
    const tcp = net.connect({ ...hostAndPort(origin), localAddress });
    tcp.on('error', () => {});
    const socket = tls.connect({ socket: tcp, ca });
    const connection = held(socket);
    socket.once('error', reject);
    socket.once('secureConnect', () => onSecure(socket, connection, resolve));
  });
}

/** A TLS connection that sends no request. Resolves after the handshake. */
export function idleTls(origin: string, ca: string, localAddress = '127.0.0.1'): Promise<HeldConnection> {
  return tlsConnection(origin, ca, localAddress, (_socket, connection, resolve) => resolve(connection));
}

/**
 * A TLS connection that sends its request head a byte at a time, every
 * `intervalMs`, for as long as the connection lasts.
 */
export function slowHead(origin: string, ca: string, intervalMs: number): Promise<HeldConnection> {
  return tlsConnection(origin, ca, '127.0.0.1', (socket, connection, resolve) => {
    socket.write('GET /api/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ');
    const timer = setInterval(() => socket.write('a'), intervalMs);
    socket.once('close', () => clearInterval(timer));
    resolve(connection);
  });
}

/** A TLS connection that made one GET with keep-alive and now waits. */
export function idleAfterRequest(origin: string, ca: string, key: string): Promise<HeldConnection> {
  return tlsConnection(origin, ca, '127.0.0.1', (socket, connection, resolve) => {
    socket.write(`GET /api/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer ${key}\r\n\r\n`);
    let answer = '';
    socket.on('data', (chunk: Buffer) => {
      answer += chunk.toString('latin1');
      const end = answer.indexOf('\r\n\r\n');
      const length = /content-length: *(\d+)/i.exec(answer);
      if (end >= 0 && length && answer.length >= end + 4 + Number(length[1])) resolve(connection);
    });
  });
}

/** A TLS connection whose save announces a body and stops after its first bytes. */
export function stalledBody(origin: string, ca: string, key: string): Promise<HeldConnection> {
  return tlsConnection(origin, ca, '127.0.0.1', (socket, connection, resolve) => {
    socket.write(`PUT /api/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer ${key}\r\nContent-Length: 1000\r\n\r\n{"ver`);
    resolve(connection);
  });
}

export interface PeerAnswer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: string;
  /** The server sent "100 Continue" before its answer. */
  invitedBody: boolean;
}

export interface PeerRequest {
  method?: string;
  key?: string;
  localAddress?: string;
  headers?: Record<string, string>;
  /** Written at once; with `announcedBytes` larger, the rest never comes. */
  body?: Buffer;
  announcedBytes?: number;
  /** Sends "Expect: 100-continue" and the body only when invited. */
  expectContinue?: boolean;
}

/** One request on its own connection, answered or failed, never hanging the caller's error handling. */
export function peerRequest(origin: string, ca: string, o: PeerRequest): Promise<PeerAnswer> {
  return new Promise((resolve, reject) => {
    const headers: Record<string, string> = { ...o.headers };
    if (o.key !== undefined) headers.Authorization = `Bearer ${o.key}`;
    const announced = o.announcedBytes ?? o.body?.length;
    if (announced !== undefined) headers['Content-Length'] = String(announced);
    if (o.expectContinue) headers.Expect = '100-continue';
    let invitedBody = false;
    const req = httpsRequest(new URL('/api/sync', origin), {
      method: o.method ?? 'GET',
      headers,
      ca,
      agent: false,
      localAddress: o.localAddress,
    });
    req.on('continue', () => {
      invitedBody = true;
      if (o.body) req.end(o.body);
    });
    req.on('response', (res) => {
      const chunks: Buffer[] = [];
      res.on('data', (c: Buffer) => chunks.push(c));
      res.on('error', reject);
      res.on('end', () => {
        resolve({ status: res.statusCode ?? 0, headers: res.headers, body: Buffer.concat(chunks).toString('utf8'), invitedBody });
        req.destroy();
      });
    });
    req.on('error', reject);
    if (o.expectContinue) {
      req.flushHeaders();
    } else if (o.body && announced !== undefined && announced > o.body.length) {
      req.write(o.body);
    } else {
      req.end(o.body);
    }
  });
}

/** The server's resident memory in KiB. */
export function residentKiB(pid: number): number {
  const match = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return match ? Number(match[1]) : 0;
}

/** How many descriptors the process holds open. */
export function descriptorsInUse(pid: number): number {
  return readdirSync(`/proc/${pid}/fd`).length;
}

/** How many sockets the process holds open (its listening socket included). */
export function socketsInUse(pid: number): number {
  let sockets = 0;
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      if (readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith('socket:')) sockets++;
    } catch {
      // closed while we looked
    }
  }
  return sockets;
}

/** Waits until `condition` holds, checking every `everyMs`; fails after `withinMs`. */
export async function waitFor(condition: () => boolean, what: string, withinMs = 30_000, everyMs = 20): Promise<void> {
  const giveUpAt = Date.now() + withinMs;
  while (!condition()) {
    if (Date.now() > giveUpAt) throw new Error(`gave up waiting: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, everyMs));
  }
}
