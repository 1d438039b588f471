// A ListenBrainz server on 127.0.0.1 for the page's submissions: records
// every submission with its Authorization header, and answers as the test
// says — taken, a temporary failure, or an unknown token. Answers the CORS
// preflight, since the page runs on another origin.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo, Socket } from 'node:net';

export interface Submission {
  authorization: string | undefined;
  body: { listen_type: string; payload: Array<{ listened_at?: number; track_metadata: Record<string, unknown> & { additional_info?: Record<string, unknown> } }> };
}

export type FakeMode = 'ok' | 'down' | 'tokenUnknown';

export interface FakeListenBrainz {
  readonly origin: string;
  readonly submissions: Submission[];
  /** Submissions the server refused or failed, with the mode that answered them. */
  readonly failed: Array<Submission & { mode: FakeMode }>;
  mode: FakeMode;
  stop(): Promise<void>;
}

const MAX_BODY_BYTES = 1_000_000;

export async function startFakeListenBrainz(): Promise<FakeListenBrainz> {
  const sockets = new Set<Socket>();
  const fake = {
    origin: '',
    submissions: [] as Submission[],
    failed: [] as Array<Submission & { mode: FakeMode }>,
    mode: 'ok' as FakeMode,
    stop: async () => {},
  };
  const cors = (res: ServerResponse) => {
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type');
    res.setHeader('Access-Control-Allow-Methods', 'POST, OPTIONS');
  };
  const answer = (res: ServerResponse, status: number, body: unknown) => {
    cors(res);
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(body));
  };
  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    req.on('error', () => res.destroy());
    res.on('error', () => {});
    if (req.method === 'OPTIONS') {
      cors(res);
      res.writeHead(204).end();
      return;
    }
    if (req.method !== 'POST' || req.url !== '/1/submit-listens') {
      answer(res, 404, { code: 404, error: 'Not found' });
      return;
    }
    const chunks: Buffer[] = [];
    let size = 0;
    req.on('data', (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) req.destroy();
      else chunks.push(chunk);
    });
    req.on('end', () => {
      let body: Submission['body'];
      try {
        body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
      } catch {
        answer(res, 400, { code: 400, error: 'Invalid JSON' });
        return;
      }
      const submission = { authorization: req.headers.authorization, body };
      const mode = fake.mode;
      if (mode === 'ok') {
        fake.submissions.push(submission);
        answer(res, 200, { status: 'ok' });
      } else {
        fake.failed.push({ ...submission, mode });
        if (mode === 'down') answer(res, 503, { code: 503, error: 'Service unavailable' });
        else answer(res, 401, { code: 401, error: 'Invalid authorization token.' });
      }
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => sockets.delete(socket));
  });
  server.on('clientError', (_error, socket) => socket.destroy());
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve());
  });
  fake.origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  fake.stop = () =>
    new Promise<void>((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(() => resolve());
    });
  return fake;
}
