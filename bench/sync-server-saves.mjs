// Makes `count` saves against a running kelo-sync-server from `concurrency`
// devices at once, each device with its own key so that no save is refused
// for a stale tag. Usage: node bench/sync-server-saves.mjs ORIGIN CA.pem BODY KEY...
import { readFileSync } from 'node:fs';
import { Agent, request } from 'node:https';

const [origin, caPath, bodyPath, countText, ...keys] = process.argv.slice(2);
const count = Number(countText);
const ca = readFileSync(caPath, 'utf8');
const body = readFileSync(bodyPath);
const agent = new Agent({ ca, keepAlive: true, maxSockets: keys.length });
const url = new URL('/api/sync', origin);

function call(method, key, ifMatch) {
  return new Promise((resolve, reject) => {
    const headers = { Authorization: `Bearer ${key}` };
    if (method === 'PUT') Object.assign(headers, { 'If-Match': ifMatch, 'Content-Type': 'application/json', 'Content-Length': body.length });
    const req = request(url, { method, headers, agent }, (res) => {
      res.resume();
      res.on('end', () => resolve({ status: res.statusCode, etag: res.headers.etag }));
    });
    req.on('error', reject);
    req.end(method === 'PUT' ? body : undefined);
  });
}

let remaining = count;
let refused = 0;
await Promise.all(
  keys.map(async (key) => {
    let { etag } = await call('GET', key);
    while (remaining > 0) {
      remaining--;
      const answer = await call('PUT', key, etag);
      if (answer.status !== 200) refused++;
      else etag = answer.etag;
    }
  }),
);
agent.destroy();
if (refused) {
  console.error(`${refused} saves refused`);
  process.exit(1);
}
