// A loopback stand-in for YouTube Music's search endpoint, answering with the
// real recorded answers chosen by the request's filter params. The program
// under test is pointed at it through its test-build origin override.
import { existsSync, readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import path from 'node:path';
import { SEARCH_FILTER_PARAMS } from '../../../ui/catalog/innertubeBodies';

export const innertubeFixtureDir = path.resolve(__dirname, '../../../../shared/fixtures/innertube');
export const fixturesPresent = existsSync(innertubeFixtureDir);
if (!fixturesPresent) console.warn(`skipping the real-app search test: ${innertubeFixtureDir} is absent`);

const ANSWER_FILES = {
  song: 'search_songs_20231226.json',
  video: 'search_videos_20231226.json',
  artist: 'search_artists_20231226.json',
} as const;
type Filter = keyof typeof ANSWER_FILES;

export interface FakeYouTubeMusic {
  origin: string;
  searches: Array<{ query: string; filter: Filter }>;
  stop(): Promise<void>;
}

export async function startFakeYouTubeMusic(): Promise<FakeYouTubeMusic> {
  const searches: FakeYouTubeMusic['searches'] = [];
  const server: Server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const filter = (Object.keys(ANSWER_FILES) as Filter[]).find((f) => {
        try {
          return JSON.parse(Buffer.concat(chunks).toString('utf8')).params === SEARCH_FILTER_PARAMS[f];
        } catch {
          return false;
        }
      });
      if (request.method !== 'POST' || !request.url?.startsWith('/youtubei/v1/search') || !filter) {
        response.writeHead(404).end();
        return;
      }
      searches.push({ query: JSON.parse(Buffer.concat(chunks).toString('utf8')).query, filter });
      response.writeHead(200, { 'content-type': 'application/json; charset=utf-8' });
      response.end(readFileSync(path.join(innertubeFixtureDir, ANSWER_FILES[filter])));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    origin: `http://127.0.0.1:${port}`,
    searches,
    stop: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
