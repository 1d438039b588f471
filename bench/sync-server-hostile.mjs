// Holds idle and stalled connections against one HTTPS server and measures
// the latency of normal GETs (each on a fresh TLS connection, as a device
// makes them) while they are held, and once before, on the quiet server.
// Idle connections have made one GET and wait with keep-alive; stalled ones
// stop inside the TLS handshake. Both come from other loopback addresses
// (50 per address), the measured GETs from 127.0.0.1.
// Usage: node bench/sync-server-hostile.mjs ORIGIN CA.pem KEY IDLE STALLED SAMPLES
// Prints one line: quiet_p50 quiet_p99 loaded_p50 loaded_p99 held_before held_after
import { readFileSync } from 'node:fs';
import { request } from 'node:https';
import net from 'node:net';
import tls from 'node:tls';

const [origin, caPath, key, idleText, stalledText, samplesText] = process.argv.slice(2);
const ca = readFileSync(caPath, 'utf8');
const url = new URL('/api/sync', origin);
const host = url.hostname;
const port = Number(url.port);
const PER_ADDRESS = 50;

const sources = (count, prefix) => Array.from({ length: count }, (_, i) => `${prefix}.${2 + Math.floor(i / PER_ADDRESS)}`);

function keep(socket) {
  const held = { open: true, socket };
  socket.on('error', () => {});
  socket.on('close', () => (held.open = false));
  return held;
}

function idleConnection(localAddress) {
  return new Promise((resolve, reject) => {
    const socket = tls.connect({ host, port, ca, localAddress });
    const held = keep(socket);
    socket.once('error', reject);
    socket.once('secureConnect', () =>
      socket.write(`GET /api/sync HTTP/1.1\r\nHost: ${host}\r\nAuthorization: Bearer ${key}\r\n\r\n`),
    );
    let answer = '';
    socket.on('data', (chunk) => {
      answer += chunk.toString('latin1');
      const end = answer.indexOf('\r\n\r\n');
      const length = /content-length: *(\d+)/i.exec(answer);
      if (end >= 0 && length && answer.length >= end + 4 + Number(length[1])) resolve(held);
    });
  });
}

function stalledConnection(localAddress) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host, port, localAddress });
    const held = keep(socket);
    socket.once('error', reject);
    socket.once('connect', () => {
      socket.write(Buffer.from([0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00]));
      resolve(held);
    });
  });
}

function timedGet() {
  return new Promise((resolve, reject) => {
    const startedAt = process.hrtime.bigint();
    const req = request(url, { headers: { Authorization: `Bearer ${key}` }, ca, agent: false }, (res) => {
      res.resume();
      res.on('end', () => {
        if (res.statusCode !== 200) reject(new Error(`GET answered ${res.statusCode}`));
        else resolve(Number(process.hrtime.bigint() - startedAt) / 1e6);
      });
    });
    req.on('error', reject);
    req.end();
  });
}

async function percentiles(samples) {
  const times = [];
  for (let i = 0; i < samples; i++) times.push(await timedGet());
  times.sort((a, b) => a - b);
  const at = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))];
  return [at(0.5), at(0.99)];
}

const samples = Number(samplesText);
for (let i = 0; i < 20; i++) await timedGet();
const quiet = await percentiles(samples);
const held = [];
for (const address of sources(Number(idleText), '127.0.2')) held.push(await idleConnection(address));
held.push(...(await Promise.all(sources(Number(stalledText), '127.0.3').map(stalledConnection))));
const heldBefore = held.filter((h) => h.open).length;
const loaded = await percentiles(samples);
const heldAfter = held.filter((h) => h.open).length;
for (const h of held) h.socket.destroy();
console.log([...quiet, ...loaded].map((ms) => ms.toFixed(2)).join(' '), heldBefore, heldAfter);
