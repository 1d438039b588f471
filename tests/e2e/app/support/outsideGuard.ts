// A loopback proxy that every program on the test desktop is given for every
// outside address: it refuses each request and remembers its host, so no
// real-app test reaches an outside service and a test can see which ones the
// page asked for.
import { createServer, type Server } from 'node:http';
import type { Socket } from 'node:net';

export interface OutsideGuard {
  proxyUrl: string;
  /** Hosts the program tried to reach, in order. */
  hosts: string[];
  /** Environment that routes the program's outside requests here and leaves loopback direct. */
  env: NodeJS.ProcessEnv;
  /** CONNECT requests whose connection is still open. */
  openTunnels(): number;
  stop(): Promise<void>;
}

export async function startOutsideGuard(): Promise<OutsideGuard> {
  const hosts: string[] = [];
  const tunnels = new Set<Socket>();
  const server: Server = createServer((request, response) => {
    hosts.push(new URL(request.url ?? '/', 'http://unknown').host);
    response.writeHead(403).end();
  });
  server.on('connect', (request, socket: Socket) => {
    hosts.push(String(request.url));
    // A CONNECT request's socket leaves the HTTP server's care, error
    // handling included: a program that ends or is killed while its request
    // is open resets the connection, and an unheard error would fail the
    // test run.
    tunnels.add(socket);
    socket.on('error', () => socket.destroy());
    socket.on('close', () => tunnels.delete(socket));
    socket.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n');
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const address = server.address();
  const proxyUrl = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  const noProxy = 'localhost,127.0.0.1,::1';
  return {
    proxyUrl,
    hosts,
    env: {
      http_proxy: proxyUrl,
      https_proxy: proxyUrl,
      HTTP_PROXY: proxyUrl,
      HTTPS_PROXY: proxyUrl,
      no_proxy: noProxy,
      NO_PROXY: noProxy,
    },
    openTunnels: () => tunnels.size,
    stop: () =>
      new Promise<void>((resolve) => {
        // Tunnels are not the server's connections any more; a peer that
        // never closes its side would keep close() waiting.
        for (const socket of tunnels) socket.destroy();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
