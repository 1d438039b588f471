import {
  followUpRequest,
  musicBrowseRequest,
  musicSearchRequest,
  type MusicSearchFilter,
} from './innertubeBodies';
import { getInnerTubeSession, type SessionSource } from './innertubeSession';
import { sendInnerTubeRequest, UNEXPECTED_REQUEST_MESSAGE, type InnerTubeTransport } from './innertubeTransport';

// The two catalogue requests the result readers use. Nothing is retried: a
// failed request fails with its text unchanged.

export type { MusicSearchFilter } from './innertubeBodies';

export const EMPTY_QUERY_MESSAGE = 'Der Suchbegriff muss zwischen 1 und 160 Zeichen lang sein.';

/** An answer that keeps redirecting would otherwise never end. */
export const MAX_NAVIGATE_FOLLOW_UPS = 8;

export interface InnerTubeRequests {
  musicSearch(query: string, filter: MusicSearchFilter): Promise<unknown>;
  musicBrowse(browseId: string, params: string | undefined, followNavigateActions: boolean): Promise<unknown>;
}

function navigateEndpointOf(answer: unknown): { endpoint: unknown } | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const actions = (answer as { onResponseReceivedActions?: unknown }).onResponseReceivedActions;
  if (!Array.isArray(actions) || actions.length === 0) return null;
  const first = actions[0];
  if (typeof first !== 'object' || first === null || !('navigateAction' in first)) return null;
  const action = (first as { navigateAction: unknown }).navigateAction;
  return { endpoint: typeof action === 'object' && action !== null ? (action as { endpoint?: unknown }).endpoint : undefined };
}

export function makeInnerTubeRequests(getSession: SessionSource, send: InnerTubeTransport): InnerTubeRequests {
  return {
    async musicSearch(query, filter) {
      if (query === '') throw new Error(EMPTY_QUERY_MESSAGE);
      const session = await getSession();
      return send(musicSearchRequest(query, filter, session.clientContext));
    },

    async musicBrowse(browseId, params, followNavigateActions) {
      const session = await getSession();
      let answer = await send(musicBrowseRequest(browseId, params, session.clientContext));
      if (!followNavigateActions) return answer;
      for (let followUps = 0; ; followUps += 1) {
        const navigate = navigateEndpointOf(answer);
        if (!navigate) return answer;
        if (followUps === MAX_NAVIGATE_FOLLOW_UPS) throw new Error(UNEXPECTED_REQUEST_MESSAGE);
        answer = await send(followUpRequest(navigate.endpoint, session.clientContext));
      }
    },
  };
}

const sharedRequests = makeInnerTubeRequests(getInnerTubeSession, sendInnerTubeRequest);

export const musicSearch = sharedRequests.musicSearch;
export const musicBrowse = sharedRequests.musicBrowse;
export { getInnerTubeSession };
