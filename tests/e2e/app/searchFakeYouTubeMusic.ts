// A loopback stand-in for YouTube Music's search endpoint, answering with the
// real recorded answers chosen by the request's filter params. The program
// under test is pointed at it through its test-build origin override.
import { createServer, type Server } from 'node:http';
import {
  innertubeFixtureDir,
  readSearchBody,
  recordedAnswersPresent,
  recordedSearchAnswer,
  type RecordedSearch,
} from '../../fixtures/recordedSearchAnswers';

export const fixturesPresent = recordedAnswersPresent;
if (!fixturesPresent) console.warn(`skipping the real-app search test: ${innertubeFixtureDir} is absent`);

export interface FakeYouTubeMusic {
  origin: string;
  searches: RecordedSearch[];
  stop(): Promise<void>;
}

export async function startFakeYouTubeMusic(): Promise<FakeYouTubeMusic> {
  const searches: FakeYouTubeMusic['searches'] = [];
  const server: Server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const search = readSearchBody(Buffer.concat(chunks).toString('utf8'));
      if (request.method !== 'POST' || !request.url?.startsWith('/youtubei/v1/search') || !search) {
        response.writeHead(404).end();
        return;
      }
      searches.push(search);
      response.writeHead(200, { 'content-type': 'application/json; charset=utf-8' });
      response.end(recordedSearchAnswer(search.filter));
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
