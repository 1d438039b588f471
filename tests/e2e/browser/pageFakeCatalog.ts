// The catalogue side of the home and artist page tests: a fake desktop shell
// that answers YouTube Music searches with the real recorded answers and the
// browse of one real artist page with its recorded answer (every other
// browse is refused as the relay refuses it), with the fake player and
// pictures of the search tests.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { BrowserContext } from 'playwright-core';
import { innertubeFixtureDir, readSearchBody, recordedAnswersPresent, recordedSearchAnswer, type RecordedSearch } from '../../fixtures/recordedSearchAnswers';
import { installFakeShell, launchBrowser, startPreviewServer, type BrowserSession, type PreviewServer } from '../support/browser';
import { routeYouTubePlayerAndPictures } from './searchFakeCatalog';

export const fixturesPresent = recordedAnswersPresent;
if (!fixturesPresent) console.warn(`skipping home and artist browser tests: ${innertubeFixtureDir} is absent`);

/** The artist whose recorded page the fake answers. */
export const RECORDED_ARTIST = { id: 'UCcSL2nYSJp_IgdzH0xBBdcg', name: 'John Lennon' };

export interface PageFakeCatalog {
  searches: RecordedSearch[];
  browses: string[];
  notified: unknown[];
}

export async function installPageFakeCatalog(context: BrowserContext): Promise<PageFakeCatalog> {
  const fake: PageFakeCatalog = { searches: [], browses: [], notified: [] };
  await installFakeShell(context, (command, args) => {
    if (command === 'notify_import') {
      fake.notified.push(args);
      return null;
    }
    if (command !== 'youtube_music_search_request') throw new Error(`unexpected ${command}`);
    const body = JSON.parse(String(args.body)) as { browseId?: string };
    if (args.browse === true) {
      fake.browses.push(String(body.browseId));
      if (body.browseId === RECORDED_ARTIST.id) return readFileSync(path.join(innertubeFixtureDir, 'get_artist_20240705.json'), 'utf8');
      throw new Error('Ungültiges Künstlerprofil.');
    }
    const search = readSearchBody(String(args.body));
    if (!search) throw new Error(`unexpected search body ${String(args.body)}`);
    fake.searches.push(search);
    return recordedSearchAnswer(search.filter);
  });
  await routeYouTubePlayerAndPictures(context);
  return fake;
}

export interface PageSession {
  server: PreviewServer;
  browser: BrowserSession;
  fake: PageFakeCatalog;
  stop(): Promise<void>;
}

/** The built UI served on loopback, a fresh Chromium profile, and the fake catalogue installed in it. */
export async function startPageSession(): Promise<PageSession> {
  const server = await startPreviewServer();
  let browser: BrowserSession | undefined;
  try {
    browser = await launchBrowser(server.origin);
    const fake = await installPageFakeCatalog(browser.context);
    const opened = browser;
    return {
      server,
      browser: opened,
      fake,
      stop: async () => {
        await opened.close();
        await server.stop();
      },
    };
  } catch (error) {
    await browser?.close();
    await server.stop();
    throw error;
  }
}
