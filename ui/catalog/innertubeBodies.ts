import { contextWithIdentity, type ClientContext } from './innertubeContext';
import { BASE_CLIENT, MUSIC_CLIENT, type ClientIdentity } from './innertubeIdentities';

// The JSON bodies of the requests the program makes. Each is an object built
// member by member in wire order and serialised compactly by JSON.stringify,
// which leaves characters outside ASCII as they are.

export type MusicSearchFilter = 'song' | 'video' | 'artist';

/**
 * Filter params: a protobuf with field 2 (filters) > field 17 (music search
 * type) > one true boolean (1 song, 2 video, 4 artist), base64 with padding,
 * percent-encoded.
 */
export const SEARCH_FILTER_PARAMS: Readonly<Record<MusicSearchFilter, string>> = {
  song: 'EgWKAQIIAQ%3D%3D',
  video: 'EgWKAQIQAQ%3D%3D',
  artist: 'EgWKAQIgAQ%3D%3D',
};

/** What the shell is asked to send; "browse" and "search" are the only kinds it knows. */
export interface InnerTubeRequest {
  kind: string;
  body: string;
  identity: ClientIdentity;
}

export function musicSearchRequest(query: string, filter: MusicSearchFilter, context: ClientContext): InnerTubeRequest {
  const body = {
    query,
    params: SEARCH_FILTER_PARAMS[filter],
    isAudioOnly: true,
    context: contextWithIdentity(context, MUSIC_CLIENT),
  };
  return { kind: 'search', body: JSON.stringify(body), identity: MUSIC_CLIENT };
}

export function musicBrowseRequest(browseId: string, params: string | undefined, context: ClientContext): InnerTubeRequest {
  const body: Record<string, unknown> = { browseId };
  if (params) body.params = params;
  body.isAudioOnly = true;
  body.context = contextWithIdentity(context, MUSIC_CLIENT);
  return { kind: 'browse', body: JSON.stringify(body), identity: MUSIC_CLIENT };
}

const FOLLOW_UP_MEMBERS: Readonly<Record<string, readonly string[]>> = {
  browse: ['browseId', 'params', 'query'],
  search: ['query', 'params'],
};

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The request a navigate action's endpoint names, sent with the base
 * identity. The endpoint's kind is its first member named "…Endpoint"; a kind
 * other than browse or search is passed through so the transport refuses it.
 */
export function followUpRequest(endpoint: unknown, context: ClientContext): InnerTubeRequest {
  const endpointMember = isRecord(endpoint) ? Object.keys(endpoint).find((key) => key.endsWith('Endpoint')) : undefined;
  const kind = endpointMember ? endpointMember.slice(0, -'Endpoint'.length) : '';
  const data = endpointMember && isRecord(endpoint) ? endpoint[endpointMember] : undefined;
  const body: Record<string, unknown> = {};
  for (const member of FOLLOW_UP_MEMBERS[kind] ?? []) {
    const value = isRecord(data) ? data[member] : undefined;
    if (typeof value === 'string' && value !== '') body[member] = value;
  }
  body.context = contextWithIdentity(context, BASE_CLIENT);
  return { kind, body: JSON.stringify(body), identity: BASE_CLIENT };
}
