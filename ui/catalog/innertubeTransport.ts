import { desktopShell, shellErrorText } from '../shell/bridge';
import type { InnerTubeRequest } from './innertubeBodies';

// Hands a finished request to the shell, which sends it to YouTube Music and
// gives back the answer's text. The page itself never contacts InnerTube.

export const UNEXPECTED_REQUEST_MESSAGE = 'Unerwartete Anfrage der YouTube-Music-Suche.';

/**
 * Without the desktop shell nothing can carry the request; the page then
 * reports what the relay reports when YouTube Music does not answer.
 */
export const NO_SHELL_MESSAGE = 'YouTube Music hat die Suche gerade nicht beantwortet.';

export type InnerTubeTransport = (request: InnerTubeRequest) => Promise<unknown>;

function webviewUserAgent(): string {
  return typeof navigator !== 'undefined' && typeof navigator.userAgent === 'string' ? navigator.userAgent : '';
}

/** Sends one request and parses the answer text as JSON; every failure keeps its text. */
export const sendInnerTubeRequest: InnerTubeTransport = async (request) => {
  if (request.kind !== 'search' && request.kind !== 'browse') throw new Error(UNEXPECTED_REQUEST_MESSAGE);
  const shell = desktopShell();
  if (!shell) throw new Error(NO_SHELL_MESSAGE);
  let text: unknown;
  try {
    text = await shell.invoke('youtube_music_search_request', {
      browse: request.kind === 'browse',
      body: request.body,
      clientName: request.identity.numericId,
      clientVersion: request.identity.version,
      userAgent: webviewUserAgent(),
    });
  } catch (error) {
    throw new Error(shellErrorText(error));
  }
  return JSON.parse(typeof text === 'string' ? text : String(text));
};
