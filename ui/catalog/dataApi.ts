// The YouTube Data API v3 client: searches and the music charts of a region,
// called over Fetch with the stored key and kept in the response cache.
import { readCache, writeCache, type CacheEnv } from '../state/responseCache';
import type { Track } from '../state/track';
import { browserLocalStorage } from '../state/webStorage';
import { cleanChannelName } from './channelName';
import { GENERIC_LOAD_FAILURE, NO_KEY, QUOTA } from './dataApiErrors';
import { readDataApiKey } from './dataApiKey';
import { YOUTUBE_DATA_API_BASE } from './endpoints';
import { decodeHtmlEntities } from './htmlEntities';
import { videoThumbnailUrl } from './youtubeIds';

export const SEARCH_CACHE_MAX_AGE_MS = 7 * 24 * 60 * 60 * 1000;
export const CHARTS_CACHE_MAX_AGE_MS = 6 * 60 * 60 * 1000;
export const DEFAULT_CHART_REGION = 'DE';

/** Where the client sends its requests and keeps key and cache; tests give loopback and in-memory parts. */
export interface DataApiEnv extends CacheEnv {
  baseUrl: string;
  fetch: typeof fetch;
}

export function defaultDataApiEnv(): DataApiEnv {
  return {
    baseUrl: YOUTUBE_DATA_API_BASE,
    fetch: (input, init) => globalThis.fetch(input, init),
    storage: browserLocalStorage(),
    nowMs: Date.now,
  };
}

type QueryParameters = ReadonlyArray<readonly [string, string]>;

interface DataApiErrorBody {
  error?: { message?: unknown; errors?: Array<{ reason?: unknown }> };
}

function errorAnswerMessage(body: unknown): string {
  const error = (body as DataApiErrorBody | null)?.error;
  const reason = error?.errors?.[0]?.reason;
  if (typeof reason === 'string' && reason.includes('quota')) return QUOTA;
  const message = error?.message;
  return typeof message === 'string' && message !== '' ? message : GENERIC_LOAD_FAILURE;
}

/**
 * GET of one Data API resource with the parameters in the given order and
 * the key last. Rejects with "NO_KEY" before sending when no key is stored,
 * "QUOTA" when the quota is spent, else the answer's or the platform's message.
 */
export async function callDataApi(
  resource: string,
  parameters: QueryParameters,
  signal?: AbortSignal,
  env: DataApiEnv = defaultDataApiEnv(),
): Promise<unknown> {
  const key = readDataApiKey(env.storage);
  if (key === '') throw new Error(NO_KEY);
  const query = new URLSearchParams();
  for (const [name, value] of parameters) query.append(name, value);
  query.append('key', key);
  const response = await env.fetch(`${env.baseUrl}/${resource}?${query.toString()}`, { signal });
  const body: unknown = JSON.parse(await response.text());
  if (!response.ok) throw new Error(errorAnswerMessage(body));
  return body;
}

interface Thumbnail {
  url?: unknown;
}

export interface DataApiSnippet {
  title?: unknown;
  channelTitle?: unknown;
  thumbnails?: { default?: Thumbnail | null; medium?: Thumbnail | null; high?: Thumbnail | null };
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

export function dataApiItemToTrack(id: string, snippet: DataApiSnippet | undefined): Track {
  const thumbnails = snippet?.thumbnails;
  const chosen = thumbnails?.high ?? thumbnails?.medium ?? thumbnails?.default;
  const url = textOf(chosen?.url);
  return {
    id,
    title: decodeHtmlEntities(textOf(snippet?.title)),
    kind: 'video',
    artist: cleanChannelName(decodeHtmlEntities(textOf(snippet?.channelTitle))),
    thumb: url !== '' ? url : videoThumbnailUrl(id),
  };
}

function itemsOf(body: unknown): Array<Record<string, unknown>> {
  const items = (body as { items?: unknown } | null)?.items;
  return Array.isArray(items) ? items : [];
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

/** Up to 25 music videos for the query; answers are cached for 7 days under the lower-cased, trimmed query. */
export async function searchDataApi(
  query: string,
  signal?: AbortSignal,
  env: DataApiEnv = defaultDataApiEnv(),
): Promise<Track[]> {
  const cacheKey = 's2:' + query.toLowerCase().trim();
  const cached = readCache<Track[]>(cacheKey, SEARCH_CACHE_MAX_AGE_MS, env);
  if (cached !== undefined) return cached;
  const body = await callDataApi(
    'search',
    [
      ['part', 'snippet'],
      ['type', 'video'],
      ['videoCategoryId', '10'],
      ['videoEmbeddable', 'true'],
      ['maxResults', '25'],
      ['q', query],
    ],
    signal,
    env,
  );
  // A search cancelled while its answer was read must leave no trace.
  if (signal?.aborted) throw abortReason(signal);
  const tracks = itemsOf(body).map((item) =>
    dataApiItemToTrack((item.id as { videoId: string } | undefined)?.videoId as string, item.snippet as DataApiSnippet),
  );
  writeCache(cacheKey, tracks, env);
  return tracks;
}

/** Up to 30 of the region's most popular music videos; cached for 6 hours per region. */
export async function fetchCharts(
  region: string = DEFAULT_CHART_REGION,
  env: DataApiEnv = defaultDataApiEnv(),
): Promise<Track[]> {
  const cacheKey = 'c:' + region;
  const cached = readCache<Track[]>(cacheKey, CHARTS_CACHE_MAX_AGE_MS, env);
  if (cached !== undefined) return cached;
  const body = await callDataApi(
    'videos',
    [
      ['part', 'snippet'],
      ['chart', 'mostPopular'],
      ['videoCategoryId', '10'],
      ['regionCode', region],
      ['maxResults', '30'],
    ],
    undefined,
    env,
  );
  const tracks = itemsOf(body).map((item) => dataApiItemToTrack(item.id as string, item.snippet as DataApiSnippet));
  writeCache(cacheKey, tracks, env);
  return tracks;
}
