// Test helpers: plays the part of YouTube's script server for jsdom tests by
// running the fake IFrame API script (tests/fakes) in the test's window.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const FAKE_API_FILE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tests/fakes/youtubeIframeApi.js');
const FAKE_API_SOURCE = readFileSync(FAKE_API_FILE, 'utf8');

export interface FakeYouTubeConfig {
  holdApiReady?: boolean;
  holdPlayerReady?: boolean;
  autoPlay?: boolean;
  durationSeconds?: number;
}

export interface FakeYouTube {
  constructed: { elementId: string; options: Record<string, unknown> }[];
  calls: { name: string; args: unknown[] }[];
  scriptRuns: number;
  fireState(code: number): void;
  fireError(code: number): void;
  fireAutoplayBlocked(): void;
  setTime(seconds: number): void;
  callsNamed(name: string): { name: string; args: unknown[] }[];
  apiReady(): void;
  playerReady(): void;
}

type FakeWindow = Window & { __fakeYT?: FakeYouTube; __fakeYTConfig?: FakeYouTubeConfig };

/** Runs the fake API script, as the browser would once the script arrived. */
export function serveFakeYouTubeApi(config: FakeYouTubeConfig = {}): FakeYouTube {
  (window as FakeWindow).__fakeYTConfig = config;
  new Function(FAKE_API_SOURCE)();
  return (window as FakeWindow).__fakeYT!;
}

export function fakeYouTube(): FakeYouTube {
  return (window as FakeWindow).__fakeYT!;
}

/** Clears every trace of an earlier test's API load from the window. */
export function resetYouTubeWindow(): void {
  const w = window as FakeWindow;
  delete w.YT;
  delete w.onYouTubeIframeAPIReady;
  delete w.__fakeYT;
  delete w.__fakeYTConfig;
  document.head.querySelectorAll('script').forEach((script) => script.remove());
  document.body.innerHTML = '<div id="yt-host"></div>';
}

export function apiScripts(url: string): HTMLScriptElement[] {
  return [...document.head.querySelectorAll('script')].filter((script) => script.src === url);
}

/** Lets queued timers of the fake (its events arrive a turn later, as the real player's do) run. */
export const settle = (ms = 5) => new Promise((resolve) => setTimeout(resolve, ms));
