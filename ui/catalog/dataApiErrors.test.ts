import { describe, expect, it } from 'vitest';
import { catalogErrorText, isNetworkFailure, NO_CONNECTION_TEXT } from './dataApiErrors';

describe('catalogErrorText for requests that got no answer', () => {
  it.each([
    ['WebKit', new TypeError('Load failed')],
    ['Chromium', new TypeError('Failed to fetch')],
    ['Gecko', new TypeError('NetworkError when attempting to fetch resource.')],
  ])('shows the German sentence instead of the words of %s', (_engine, error) => {
    expect(isNetworkFailure(error)).toBe(true);
    expect(catalogErrorText(error)).toBe('Keine Verbindung. Prüfe die Internetverbindung und versuche es erneut.');
  });

  it.each([
    ['a fault of our own code', new TypeError("undefined is not an object (evaluating 'a.b')"), "undefined is not an object (evaluating 'a.b')"],
    ['the same words outside the Fetch interface', new Error('Load failed'), 'Load failed'],
    ['a body that is not JSON', new SyntaxError('JSON Parse error: Unexpected identifier "oops"'), 'JSON Parse error: Unexpected identifier "oops"'],
    ['a shell failure', 'YouTube Music hat die Suche gerade nicht beantwortet.', 'YouTube Music hat die Suche gerade nicht beantwortet.'],
    ['the spent quota', new Error('QUOTA'), 'Das Suchlimit für heute ist erreicht. Morgen geht es weiter, deine Playlists laufen trotzdem.'],
  ])('keeps every other text: %s', (_case, error, text) => {
    expect(isNetworkFailure(error)).toBe(false);
    expect(catalogErrorText(error)).toBe(text);
    expect(text).not.toBe(NO_CONNECTION_TEXT);
  });
});
