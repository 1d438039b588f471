// Starts the built sync server (kelo-sync-server) for a test: a throwaway
// certificate from `openssl`, a fresh database with one key from `add-key`,
// the server on 127.0.0.1 with a port the system picks, stopped again by its
// PID. `request()` talks to it over HTTPS, trusting only that certificate.
// A page or the real app that is to reach it must trust `certificatePem` (or
// be told to accept it for 127.0.0.1) and type `origin` as the address.
import { execFileSync, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request as httpsRequest, Agent } from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';

const repoRoot = path.resolve(__dirname, '../../..');

/** build-test/ when `make build-test` ran, else build/; KELO_SYNC_SERVER_BIN wins. */
export function syncServerBinary(): string {
  if (process.env.KELO_SYNC_SERVER_BIN) return process.env.KELO_SYNC_SERVER_BIN;
  const candidates = ['build-test/kelo-sync-server', 'build/kelo-sync-server'].map((p) => path.join(repoRoot, p));
  const found = candidates.find((p) => existsSync(p));
  if (!found) throw new Error('kelo-sync-server is not built: run `make build` first');
  return found;
}

export interface SyncAnswer {
  status: number;
  etag: string | undefined;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export interface SyncRequestOptions {
  method?: string;
  path?: string;
  key?: string;
  ifMatch?: string;
  body?: string | Buffer;
  /** Send the body in chunks without Content-Length. */
  chunked?: boolean;
  headers?: Record<string, string>;
}

export interface SyncServer {
  /** e.g. https://127.0.0.1:40123 — what a device types as the address. */
  origin: string;
  /** The key made by add-key at start. */
  key: string;
  /** PEM of the throwaway certificate, for clients that must trust it. */
  certificatePem: string;
  certificatePath: string;
  /** The SQLite file, or the PostgreSQL URI the server was given. */
  databasePath: string;
  pid: number;
  /** A further key for the same server (a second account). */
  addKey(): string;
  request(options?: SyncRequestOptions): Promise<SyncAnswer>;
  /** Ends the process with the signal and waits for it; the files stay. */
  kill(signal?: NodeJS.Signals): Promise<void>;
  /** Starts the process again on the same database, certificate and port. */
  restart(): Promise<void>;
  /** Stops the process (SIGTERM) and removes its files. */
  stop(): Promise<void>;
}

export interface StartSyncServerOptions {
  maxBodyBytes?: number;
  /** Further `serve` options, e.g. short time limits. */
  serveArgs?: string[];
  /** Runs the server under this descriptor limit (RLIMIT_NOFILE, via prlimit). */
  descriptorLimit?: number;
  /** A database to use instead of a fresh SQLite file (e.g. a postgresql:// URI shared with other processes). */
  database?: string;
  /** The key to hand out instead of a new one (one already in `database`). */
  key?: string;
}

export interface CommandResult {
  status: number | null;
  stdout: string;
  stderr: string;
}

/** Runs one command of the built server (add-key, list-keys, remove-key, …) to its end. */
export function syncServerCommand(args: string[]): CommandResult {
  const result = spawnSync(syncServerBinary(), args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 60_000 });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

/** A new key in the database, as add-key prints it, with the id it reports. */
export function addSyncKey(database: string): { key: string; id: string } {
  const result = syncServerCommand(['add-key', '--database', database]);
  if (result.status !== 0) throw new Error(`add-key failed: ${result.stderr}`);
  const id = /key id ([0-9a-f]+)/.exec(result.stderr)?.[1];
  if (!id) throw new Error(`add-key reported no id: ${result.stderr}`);
  return { key: result.stdout.trim(), id };
}

function makeCertificate(dir: string): { certificatePath: string; privateKeyPath: string } {
  const certificatePath = path.join(dir, 'cert.pem');
  const privateKeyPath = path.join(dir, 'key.pem');
  execFileSync(
    'openssl',
    [
      'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
      '-keyout', privateKeyPath, '-out', certificatePath, '-days', '2', '-subj', '/CN=127.0.0.1',
      '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost',
    ],
    { stdio: 'ignore' },
  );
  return { certificatePath, privateKeyPath };
}

async function waitForListening(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error(`kelo-sync-server did not start: ${err}`)), 20_000);
    child.stdout?.on('data', (chunk: Buffer) => {
      out += chunk.toString();
      const match = /listening on (https:\/\/[^\s/]+)/.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.stderr?.on('data', (chunk: Buffer) => (err += chunk.toString()));
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`kelo-sync-server exited (${code ?? signal}): ${err}`));
    });
  });
}

async function waitForExit(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  await new Promise<void>((resolve) => child.once('exit', () => resolve()));
}

export async function startSyncServer(options: StartSyncServerOptions = {}): Promise<SyncServer> {
  const binary = syncServerBinary();
  const dir = mkdtempSync(path.join(tmpdir(), 'kelo-sync-server-'));
  const { certificatePath, privateKeyPath } = makeCertificate(dir);
  const certificatePem = readFileSync(certificatePath, 'utf8');
  const databasePath = options.database ?? path.join(dir, 'sync.db');
  const addKey = () => addSyncKey(databasePath).key;
  const key = options.key ?? addKey();

  let port = 0;
  let child: ChildProcess;
  let origin = '';
  const launch = async () => {
    const args = ['serve', '--database', databasePath, '--certificate', certificatePath, '--private-key', privateKeyPath,
      '--address', '127.0.0.1', '--port', String(port)];
    if (options.maxBodyBytes !== undefined) args.push('--max-body-bytes', String(options.maxBodyBytes));
    args.push(...(options.serveArgs ?? []));
    // prlimit sets the limit and then becomes the server (exec), so the PID is the server's.
    child = options.descriptorLimit === undefined
      ? spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] })
      : spawn('prlimit', [`--nofile=${options.descriptorLimit}:${options.descriptorLimit}`, '--', binary, ...args], {
        stdio: ['ignore', 'pipe', 'pipe'],
      });
    origin = await waitForListening(child);
    port = Number(new URL(origin).port);
  };
  await launch();

  // One agent per server; each request gets its own connection so that two
  // requests sent together really travel side by side.
  const agent = new Agent({ ca: certificatePem, keepAlive: false });

  const server: SyncServer = {
    get origin() {
      return origin;
    },
    key,
    certificatePem,
    certificatePath,
    databasePath,
    get pid() {
      return child.pid ?? -1;
    },
    addKey,
    request: (o = {}) =>
      new Promise<SyncAnswer>((resolve, reject) => {
        const headers: Record<string, string> = { ...o.headers };
        if (o.key !== undefined) headers.Authorization = `Bearer ${o.key}`;
        if (o.ifMatch !== undefined) headers['If-Match'] = o.ifMatch;
        if (o.body !== undefined) {
          headers['Content-Type'] = 'application/json';
          if (!o.chunked) headers['Content-Length'] = String(Buffer.byteLength(o.body));
        }
        const url = new URL(o.path ?? '/api/sync', origin);
        const req = httpsRequest(url, { method: o.method ?? 'GET', headers, agent }, (res) => {
          const chunks: Buffer[] = [];
          res.on('data', (c: Buffer) => chunks.push(c));
          res.on('end', () =>
            resolve({
              status: res.statusCode ?? 0,
              etag: res.headers.etag,
              headers: res.headers,
              body: Buffer.concat(chunks).toString('utf8'),
            }),
          );
          res.on('error', reject);
        });
        req.on('error', reject);
        if (o.body !== undefined && o.chunked) {
          const body = Buffer.from(o.body);
          for (let at = 0; at < body.length; at += 16_384) req.write(body.subarray(at, at + 16_384));
        } else if (o.body !== undefined) {
          req.write(o.body);
        }
        req.end();
      }),
    kill: async (signal = 'SIGKILL') => {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      await waitForExit(child);
    },
    restart: launch,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await waitForExit(child);
      agent.destroy();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  return server;
}
