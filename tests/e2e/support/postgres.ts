// A throwaway PostgreSQL server for a test, from Debian's package: a cluster
// in a temporary folder, listening on 127.0.0.1 at a free port with its
// socket in that folder, trusting local connections as the user "kelo", and
// stopped again through its own data folder (pg_ctl stop), never by name.
// PostgreSQL refuses to run as root, so under root (CI) the cluster belongs
// to the "postgres" account (or "nobody") and its programs run as that user.
import { execFileSync } from 'node:child_process';
import { chownSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { freePort } from './freePort';

const POSTGRES_ROOT = '/usr/lib/postgresql';
export const DATABASE_USER = 'kelo';

/** The bin folder of the newest installed PostgreSQL. */
function postgresBin(): string {
  const versions = existsSync(POSTGRES_ROOT)
    ? readdirSync(POSTGRES_ROOT).filter((v) => existsSync(path.join(POSTGRES_ROOT, v, 'bin', 'initdb')))
    : [];
  versions.sort((a, b) => Number(b) - Number(a));
  if (versions.length === 0) throw new Error(`no PostgreSQL under ${POSTGRES_ROOT}: install the package postgresql (scripts/apt-packages.txt)`);
  return path.join(POSTGRES_ROOT, versions[0], 'bin');
}

/** The account the cluster runs as when this process is root. */
function clusterOwner(): { name: string; uid: number; gid: number } | null {
  if (process.getuid?.() !== 0) return null;
  for (const name of ['postgres', 'nobody']) {
    try {
      const uid = Number(execFileSync('id', ['-u', name], { encoding: 'utf8' }).trim());
      const gid = Number(execFileSync('id', ['-g', name], { encoding: 'utf8' }).trim());
      return { name, uid, gid };
    } catch {
      // no such account; try the next
    }
  }
  throw new Error('running as root, but neither the account postgres nor nobody exists to run PostgreSQL');
}

export interface TestPostgres {
  port: number;
  /** A connection URI for the database (as the trusted user, no password). */
  uri(database: string): string;
  /** Creates an empty database and answers its URI. */
  createDatabase(name: string): string;
  /** Stops the server (ending every connection) and starts it again on the same port. */
  restart(): void;
  stop(): Promise<void>;
}

export async function startPostgres(): Promise<TestPostgres> {
  const bin = postgresBin();
  const owner = clusterOwner();
  const dir = mkdtempSync(path.join(tmpdir(), 'kelo-postgres-'));
  const dataDir = path.join(dir, 'data');
  const logFile = path.join(dir, 'server.log');
  mkdirSync(dataDir, { mode: 0o700 });
  if (owner) for (const p of [dir, dataDir]) chownSync(p, owner.uid, owner.gid);
  const asOwner = (program: string, args: string[]) => {
    const [command, commandArgs] = owner
      ? ['runuser', ['-u', owner.name, '--', path.join(bin, program), ...args]]
      : [path.join(bin, program), args];
    // The server writes to its log file (-l), never to these pipes, which
    // would otherwise stay open as long as it runs.
    return execFileSync(command, commandArgs, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], cwd: dir, timeout: 180_000 });
  };

  try {
    asOwner('initdb', ['-D', dataDir, '-U', DATABASE_USER, '--auth=trust', '-E', 'UTF8', '--locale=C', '--no-sync']);
  } catch (error) {
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }

  // Another process may take the probed port before the server binds it.
  let port = 0;
  let lastError: unknown;
  for (let attempt = 0; attempt < 5 && port === 0; attempt++) {
    const candidate = await freePort();
    const settings = [
      "-c listen_addresses='127.0.0.1'", `-c port=${candidate}`, `-c unix_socket_directories='${dir}'`,
      '-c max_connections=50', '-c shared_buffers=16MB',
    ].join(' ');
    try {
      asOwner('pg_ctl', ['-D', dataDir, '-l', logFile, '-w', '-t', '120', '-o', settings, 'start']);
      port = candidate;
    } catch (error) {
      lastError = error;
    }
  }
  if (port === 0) {
    rmSync(dir, { recursive: true, force: true });
    throw new Error(`PostgreSQL did not start: ${String(lastError)}`);
  }

  const uri = (database: string) => `postgresql://${DATABASE_USER}@127.0.0.1:${port}/${database}`;
  return {
    port,
    uri,
    createDatabase: (name) => {
      execFileSync(path.join(bin, 'createdb'), ['-h', '127.0.0.1', '-p', String(port), '-U', DATABASE_USER, name], {
        stdio: ['ignore', 'pipe', 'pipe'],
      });
      return uri(name);
    },
    restart: () => {
      asOwner('pg_ctl', ['-D', dataDir, '-l', logFile, '-m', 'fast', '-w', '-t', '120', 'restart']);
    },
    stop: async () => {
      try {
        asOwner('pg_ctl', ['-D', dataDir, '-m', 'fast', '-w', '-t', '120', 'stop']);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    },
  };
}
