import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { MemoryStorage } from '../state/memoryStorage';
import {
  callDataApi,
  CHARTS_CACHE_MAX_AGE_MS,
  dataApiItemToTrack,
  fetchCharts,
  searchDataApi,
  SEARCH_CACHE_MAX_AGE_MS,
  type DataApiEnv,
  type DataApiSnippet,
} from './dataApi';
import { catalogErrorText } from './dataApiErrors';
import { hasDataApiKey, readDataApiKey } from './dataApiKey';

// A stand-in for the Data API on loopback: answers are queued by the test,
// every request is recorded, and a held answer lets a test cancel mid-flight.
interface Answer {
  status?: number;
  body: string | object;
  hold?: boolean;
}
const fake = {
  server: undefined as Server | undefined,
  baseUrl: '',
  answers: [] as Answer[],
  requests: [] as { url: string; closedEarly: Promise<boolean> }[],
};

beforeAll(async () => {
  fake.server = createServer((req: IncomingMessage, res: ServerResponse) => {
    let answered = false;
    const closedEarly = new Promise<boolean>((resolve) => res.on('close', () => resolve(!answered)));
    fake.requests.push({ url: req.url!, closedEarly });
    const answer = fake.answers.shift() ?? { status: 500, body: 'no answer queued' };
    if (answer.hold) return;
    answered = true;
    res.writeHead(answer.status ?? 200, { 'content-type': 'application/json; charset=UTF-8' });
    res.end(typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body));
  });
  await new Promise<void>((resolve) => fake.server!.listen(0, '127.0.0.1', resolve));
  fake.baseUrl = `http://127.0.0.1:${(fake.server!.address() as AddressInfo).port}/youtube/v3`;
});

afterAll(async () => {
  fake.server?.closeAllConnections();
  await new Promise((resolve) => fake.server?.close(resolve));
});

afterEach(() => {
  fake.answers = [];
  fake.requests = [];
});

const T0 = Date.UTC(2026, 5, 1);
const KEY = 'AIza key/+&';

function testEnv(options: { key?: string | null; nowMs?: number } = {}) {
  const storage = new MemoryStorage();
  if (options.key !== null) storage.setItem('ytKey', options.key ?? KEY);
  const clock = { nowMs: options.nowMs ?? T0 };
  const env: DataApiEnv = { baseUrl: fake.baseUrl, fetch: globalThis.fetch, storage, nowMs: () => clock.nowMs };
  return { env, storage, clock };
}

const searchItem = (videoId: string, title: string, channelTitle: string) => ({
  kind: 'youtube#searchResult',
  id: { kind: 'youtube#video', videoId },
  snippet: { title, channelTitle, thumbnails: { default: { url: `https://i.ytimg.com/vi/${videoId}/default.jpg` } } },
});
const QUOTA_MESSAGE =
  'The request cannot be completed because you have exceeded your <a href="/youtube/v3/getting-started#quota">quota</a>.';
const QUOTA_BODY = {
  error: {
    code: 403,
    message: QUOTA_MESSAGE,
    errors: [{ message: QUOTA_MESSAGE, domain: 'youtube.quota', reason: 'quotaExceeded' }],
  },
};
const encodedKey = 'AIza+key%2F%2B%26';

describe('searchDataApi', () => {
  it('sends the parameters in order, form-encoded, and decodes the items', async () => {
    const { env } = testEnv();
    fake.answers.push({
      body: { items: [searchItem('aaaaaaaaaaa', 'Tom &amp; Jerry&#39;s Song', 'TomVEVO - Topic')] },
    });
    const tracks = await searchDataApi(' Bär & Söhne ', undefined, env);
    expect(fake.requests.map((r) => r.url)).toEqual([
      '/youtube/v3/search?part=snippet&type=video&videoCategoryId=10&videoEmbeddable=true&maxResults=25' +
        `&q=+B%C3%A4r+%26+S%C3%B6hne+&key=${encodedKey}`,
    ]);
    expect(tracks).toEqual([
      {
        id: 'aaaaaaaaaaa',
        title: "Tom & Jerry's Song",
        kind: 'video',
        artist: 'Tom',
        thumb: 'https://i.ytimg.com/vi/aaaaaaaaaaa/default.jpg',
      },
    ]);
  });

  it('lets "Foo" and " foo " share one cache entry for 7 days, then asks again', async () => {
    const { env, storage, clock } = testEnv();
    fake.answers.push({ body: { items: [searchItem('aaaaaaaaaaa', 'A', 'X')] } });
    const first = await searchDataApi('Foo', undefined, env);
    clock.nowMs = T0 + SEARCH_CACHE_MAX_AGE_MS - 1;
    expect(await searchDataApi(' foo ', undefined, env)).toEqual(first);
    expect(fake.requests).toHaveLength(1);
    expect(JSON.parse(storage.getItem('cache:s2:foo')!)).toEqual({ t: T0, v: first });

    clock.nowMs = T0 + SEARCH_CACHE_MAX_AGE_MS;
    fake.answers.push({ body: { items: [searchItem('bbbbbbbbbbb', 'B', 'Y')] } });
    expect((await searchDataApi(' foo ', undefined, env)).map((t) => t.id)).toEqual(['bbbbbbbbbbb']);
    expect(fake.requests.map((r) => new URL(r.url, 'http://x').searchParams.get('q'))).toEqual(['Foo', ' foo ']);
    expect(JSON.parse(storage.getItem('cache:s2:foo')!).t).toBe(T0 + SEARCH_CACHE_MAX_AGE_MS);
  });

  it('caches an answer without items as an empty list that later searches return without sending', async () => {
    const { env, storage } = testEnv();
    fake.answers.push({ body: { kind: 'youtube#searchListResponse', pageInfo: { totalResults: 0 } } });
    expect(await searchDataApi('nichts', undefined, env)).toEqual([]);
    expect(await searchDataApi('Nichts', undefined, env)).toEqual([]);
    expect(fake.requests).toHaveLength(1);
    expect(JSON.parse(storage.getItem('cache:s2:nichts')!).v).toEqual([]);
  });

  it('aborts its request when cancelled and writes nothing', async () => {
    const { env, storage } = testEnv();
    fake.answers.push({ body: {}, hold: true });
    const controller = new AbortController();
    const search = searchDataApi('langsam', controller.signal, env);
    await expect.poll(() => fake.requests.length).toBe(1);
    controller.abort();
    await expect(search).rejects.toMatchObject({ name: 'AbortError' });
    expect(await fake.requests[0].closedEarly).toBe(true);
    expect(storage.getItem('cache:s2:langsam')).toBeNull();
  });

  it('drops an answer that arrives just as the search is cancelled', async () => {
    const { env, storage } = testEnv();
    const controller = new AbortController();
    fake.answers.push({ body: { items: [searchItem('aaaaaaaaaaa', 'A', 'X')] } });
    const cancelledOnArrival: typeof fetch = async (input, init) => {
      const answer = await globalThis.fetch(input, init);
      const text = await answer.text();
      controller.abort();
      return new Response(text, { status: answer.status });
    };
    const search = searchDataApi('knapp', controller.signal, { ...env, fetch: cancelledOnArrival });
    await expect(search).rejects.toMatchObject({ name: 'AbortError' });
    expect(storage.getItem('cache:s2:knapp')).toBeNull();
  });
});

describe('fetchCharts', () => {
  const chartItem = (id: string) => ({ kind: 'youtube#video', id, snippet: { title: id, channelTitle: 'C' } });

  it('asks for the region (DE by default) and caches it for 6 hours', async () => {
    const { env, clock } = testEnv();
    fake.answers.push({ body: { items: [chartItem('ccccccccccc')] } });
    const charts = await fetchCharts(undefined, env);
    expect(charts).toEqual([
      { id: 'ccccccccccc', title: 'ccccccccccc', kind: 'video', artist: 'C', thumb: 'https://i.ytimg.com/vi/ccccccccccc/hqdefault.jpg' },
    ]);
    expect(fake.requests[0].url).toBe(
      `/youtube/v3/videos?part=snippet&chart=mostPopular&videoCategoryId=10&regionCode=DE&maxResults=30&key=${encodedKey}`,
    );

    clock.nowMs = T0 + CHARTS_CACHE_MAX_AGE_MS - 1;
    expect(await fetchCharts('DE', env)).toEqual(charts);
    expect(fake.requests).toHaveLength(1);

    clock.nowMs = T0 + CHARTS_CACHE_MAX_AGE_MS;
    fake.answers.push({ body: { items: [chartItem('ddddddddddd')] } });
    expect((await fetchCharts('DE', env)).map((t) => t.id)).toEqual(['ddddddddddd']);
    expect(fake.requests).toHaveLength(2);
  });

  it('fails with NO_KEY without sending when no key is stored, and reads a key stored later', async () => {
    const { env, storage } = testEnv({ key: null });
    expect(hasDataApiKey(storage)).toBe(false);
    const failure = await fetchCharts('AT', env).catch((error: unknown) => error);
    expect(failure).toMatchObject({ message: 'NO_KEY' });
    expect(catalogErrorText(failure)).toBe('Die YouTube-Charts sind derzeit nicht verfügbar.');
    expect(fake.requests).toEqual([]);

    storage.setItem('ytKey', 'neu');
    expect(readDataApiKey(storage)).toBe('neu');
    fake.answers.push({ body: { items: [] } });
    await fetchCharts('AT', env);
    expect(fake.requests[0].url).toContain('regionCode=AT&maxResults=30&key=neu');
  });

  it('treats an empty stored key as no key', async () => {
    const { env } = testEnv({ key: '' });
    await expect(fetchCharts('DE', env)).rejects.toThrow('NO_KEY');
    expect(fake.requests).toEqual([]);
  });
});

describe('failures of callDataApi', () => {
  it.each([
    ['the real quota answer', { status: 403, body: QUOTA_BODY }, 'QUOTA'],
    [
      'a quota reason further down the name',
      { status: 403, body: { error: { errors: [{ reason: 'dailyLimitExceeded.quota' }], message: 'x' } } },
      'QUOTA',
    ],
    ['another error with its message', { status: 400, body: { error: { message: 'Bad <b>q</b>', errors: [{ reason: 'badRequest' }] } } }, 'Bad <b>q</b>'],
    ['an error without message', { status: 500, body: { error: { errors: [] } } }, 'Fehler beim Laden'],
    ['an error with an empty message', { status: 404, body: { error: { message: '' } } }, 'Fehler beim Laden'],
    ['an error body of JSON null', { status: 502, body: 'null' }, 'Fehler beim Laden'],
  ])('%s', async (_name, answer, message) => {
    const { env, storage } = testEnv();
    fake.answers.push(answer);
    const failure = await searchDataApi('x', undefined, env).catch((error: unknown) => error);
    expect(failure).toMatchObject({ message });
    expect(storage.getItem('cache:s2:x')).toBeNull();
  });

  it('turns the quota failure into the German quota sentence', async () => {
    const { env } = testEnv();
    fake.answers.push({ status: 403, body: QUOTA_BODY });
    const failure = await callDataApi('videos', [['part', 'snippet']], undefined, env).catch((error: unknown) => error);
    expect(catalogErrorText(failure)).toBe(
      'Das Suchlimit für heute ist erreicht. Morgen geht es weiter, deine Playlists laufen trotzdem.',
    );
  });

  it.each([200, 503])('fails with the JSON reader’s message for a body that is not JSON (status %i)', async (status) => {
    const { env } = testEnv();
    const text = '<html>Service Unavailable</html>';
    fake.answers.push({ status, body: text });
    let readerMessage = '';
    try {
      JSON.parse(text);
    } catch (error) {
      readerMessage = (error as Error).message;
    }
    await expect(callDataApi('search', [], undefined, env)).rejects.toThrow(readerMessage);
  });

  it('passes on the platform’s message when the server cannot be reached', async () => {
    const { env } = testEnv();
    const unreachable = { ...env, baseUrl: 'http://127.0.0.1:1/youtube/v3' };
    const failure = await callDataApi('search', [], undefined, unreachable).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(catalogErrorText(failure)).toBe((failure as Error).message);
  });
});

describe('dataApiItemToTrack', () => {
  const ID = 'eeeeeeeeeee';
  const fallback = `https://i.ytimg.com/vi/${ID}/hqdefault.jpg`;
  it.each([
    ['default and medium give medium', { default: { url: 'd' }, medium: { url: 'm' } }, 'm'],
    ['high wins over the others', { default: { url: 'd' }, medium: { url: 'm' }, high: { url: 'h' } }, 'h'],
    ['only default', { default: { url: 'd' } }, 'd'],
    ['high without url gives the video thumbnail, not medium', { medium: { url: 'm' }, high: { width: 480 } }, fallback],
    ['no known size', { maxres: { url: 'x' } }, fallback],
    ['no thumbnails', undefined, fallback],
  ])('thumbnail: %s', (_name, thumbnails, thumb) => {
    expect(dataApiItemToTrack(ID, { title: 't', channelTitle: 'c', thumbnails: thumbnails as DataApiSnippet['thumbnails'] }).thumb).toBe(thumb);
  });

  it.each([
    ['Rock &amp; Roll', 'AC&#39;DC - Topic', 'Rock & Roll', "AC'DC"],
    ['&quot;Hit&quot;', 'BandVEVO', '"Hit"', 'Band'],
    ['x', 'SängerVEVO - Topic', 'x', 'Sänger'],
    ['&lt;script&gt;', '&amp;Friends VEVO', '<script>', '&Friends'],
  ])('title %j by %j shows as %j by %j', (title, channelTitle, shownTitle, shownArtist) => {
    expect(dataApiItemToTrack(ID, { title, channelTitle })).toMatchObject({ title: shownTitle, artist: shownArtist });
  });

  it('gives empty texts for a snippet without them, members in order', () => {
    const track = dataApiItemToTrack(ID, undefined);
    expect(track).toEqual({ id: ID, title: '', kind: 'video', artist: '', thumb: fallback });
    expect(Object.keys(track)).toEqual(['id', 'title', 'kind', 'artist', 'thumb']);
  });
});
