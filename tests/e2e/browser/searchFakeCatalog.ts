// The catalogue side of the browser tests for the search and library pages:
// a fake desktop shell that answers YouTube Music searches with the real
// recorded answers, the fake IFrame API in place of YouTube's script, and
// a local picture for every outside thumbnail.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { YOUTUBE_IFRAME_API_URL } from '../../../ui/catalog/endpoints';
import { makeMusicSearches } from '../../../ui/catalog/musicSearch';
import {
  innertubeFixtureDir,
  readSearchBody,
  recordedAnswersPresent,
  recordedSearchAnswer,
  type RecordedSearch,
  type SearchFilter,
} from '../../fixtures/recordedSearchAnswers';
import { installFakeShell, repoRoot } from '../support/browser';

export const fixturesPresent = recordedAnswersPresent;
if (!fixturesPresent) {
  console.warn(`skipping search and library browser tests: ${innertubeFixtureDir} is absent`);
}

export interface FakeCatalog {
  /** Every search the page asked for, as query and filter. */
  searches: RecordedSearch[];
}

export async function installFakeCatalog(context: BrowserContext): Promise<FakeCatalog> {
  const catalog: FakeCatalog = { searches: [] };
  await installFakeShell(context, (command, args) => {
    if (command !== 'youtube_music_search_request' || args.browse !== false) throw new Error(`unexpected ${command}`);
    const search = readSearchBody(String(args.body));
    if (!search) throw new Error(`unexpected search body ${String(args.body)}`);
    catalog.searches.push(search);
    return recordedSearchAnswer(search.filter);
  });
  await routeYouTubePlayerAndPictures(context);
  return catalog;
}

/** The fake IFrame API in place of YouTube's script, and a local picture for every outside thumbnail. */
export async function routeYouTubePlayerAndPictures(context: BrowserContext): Promise<void> {
  const fakeIframeApi = readFileSync(path.join(repoRoot, 'tests/fakes/youtubeIframeApi.js'), 'utf8');
  await context.route(YOUTUBE_IFRAME_API_URL, (route) =>
    route.fulfill({ status: 200, contentType: 'text/javascript', body: fakeIframeApi }),
  );
  const picture = readFileSync(path.join(repoRoot, 'ui/public/icon-192.png'));
  await context.route(/^https:\/\/(i\.ytimg\.com|lh3\.googleusercontent\.com)\//, (route) =>
    route.fulfill({ status: 200, contentType: 'image/png', body: picture }),
  );
}

/** What the page should list for any query: the real reading of the recorded answers. */
export async function expectedTracksAndArtists() {
  const searches = makeMusicSearches({
    musicSearch: async (_query: string, filter: SearchFilter) => JSON.parse(recordedSearchAnswer(filter)),
  } as unknown as Parameters<typeof makeMusicSearches>[0]);
  return { tracks: await searches.searchSongsAndVideos('x'), artists: await searches.searchArtists('x') };
}

export async function quickSearch(page: Page, text: string): Promise<void> {
  const field = page.getByLabel('Schnellsuche');
  await field.fill(text);
  await field.press('Enter');
}

export function loadedVideoIds(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const fake = (window as unknown as { __fakeYT?: { calls: Array<{ name: string; args: unknown[] }> } }).__fakeYT;
    return (fake?.calls ?? []).filter((call) => call.name === 'loadVideoById').map((call) => String(call.args[0]));
  });
}

export function rowTitles(page: Page, scope = 'main.content'): Promise<string[]> {
  return page.locator(`${scope} .row .title`).allTextContents();
}
