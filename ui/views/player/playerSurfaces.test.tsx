// @vitest-environment jsdom
// The parts of the player surfaces that headless Chromium cannot reach: the
// output button, which needs an audio output picker, and the credits link.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { App } from '../App';
import { silentTrack } from '../viewTestHarness';

let pickOutput: () => Promise<{ deviceId: string }>;

beforeEach(() => {
  localStorage.clear();
  pickOutput = () => Promise.reject(new Error('abgebrochen'));
});
afterEach(() => {
  cleanup();
  delete (navigator as { mediaDevices?: unknown }).mediaDevices;
  delete (HTMLMediaElement.prototype as { setSinkId?: unknown }).setSinkId;
});

function offerOutputPicker() {
  Object.defineProperty(navigator, 'mediaDevices', { configurable: true, value: { selectAudioOutput: () => pickOutput() } });
  Object.defineProperty(HTMLMediaElement.prototype, 'setSinkId', { configurable: true, value: async () => {} });
}

/** Starts the first of the favourites from their page (the home page leaves such tracks out). */
async function playFromFavourites(...tracks: ReturnType<typeof silentTrack>[]) {
  localStorage.setItem('favs', JSON.stringify(tracks));
  render(<App />);
  fireEvent.click(within(screen.getByRole('complementary', { name: 'Hauptnavigation' })).getByRole('button', { name: 'Lieblingssongs' }));
  fireEvent.click(await screen.findByText(tracks[0].title));
  await waitFor(() => expect(document.querySelector('.desktop-track .title')?.textContent).toBe(tracks[0].title));
}

const bar = () => within(document.querySelector('footer.desktop-player') as HTMLElement);

describe('the output button', () => {
  it('is absent where no output can be picked', async () => {
    await playFromFavourites(silentTrack('a'));
    expect(bar().queryByText('Ausgabe')).toBeNull();
  });

  it('offers the picker and says so in its tooltip when switching fails', async () => {
    offerOutputPicker();
    await playFromFavourites(silentTrack('a'));
    const output = bar().getByText('Ausgabe');
    expect(output.getAttribute('title')).toBe('Audioausgabe auswählen');
    fireEvent.click(output);
    await waitFor(() => expect(output.getAttribute('title')).toBe('Audioausgabe konnte nicht gewechselt werden.'));
  });
});

describe('the sheet', () => {
  it('links the credits in a new window without a referrer, and shows the error line', async () => {
    const credited = silentTrack('c', { credits: { url: 'https://commons.wikimedia.org/wiki/File:Tone.ogg', license: 'CC BY-SA 4.0' } });
    await playFromFavourites(credited);
    fireEvent.click(document.querySelector('.desktop-track') as HTMLElement);
    const link = screen.getByRole('link', { name: 'Quelle · CC BY-SA 4.0' });
    expect(link.getAttribute('href')).toBe('https://commons.wikimedia.org/wiki/File:Tone.ogg');
    expect(link.getAttribute('target')).toBe('_blank');
    expect(link.getAttribute('rel')).toContain('noreferrer');
    const sheet = within(document.querySelector('.sheet-content') as HTMLElement);
    expect(sheet.getByRole('status').textContent).toBe('Dieser gespeicherte Titel ist nicht mehr verfügbar.');
    // The player bar shows it too, in the artist's place.
    expect(bar().getByText('Dieser gespeicherte Titel ist nicht mehr verfügbar.').className).toBe('sub err');
    expect(bar().queryByText(credited.artist)).toBeNull();
  });
});

describe('the sleep timer', () => {
  it('is chosen by keyboard in the bar, counts down there and in the sheet, and can be cancelled', async () => {
    await playFromFavourites(silentTrack('a'));
    const button = bar().getByRole('button', { name: 'Schlaf-Timer' });
    fireEvent.click(button);
    expect(button.getAttribute('aria-expanded')).toBe('true');
    const options = bar().getByRole('group', { name: 'Schlaf-Timer' });
    expect(within(options).getAllByRole('button').map((option) => option.textContent)).toEqual([
      '15 Minuten', '30 Minuten', '45 Minuten', '60 Minuten', '90 Minuten', 'Ende des Titels',
    ]);
    expect(document.activeElement?.textContent).toBe('15 Minuten');
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(bar().queryByRole('group', { name: 'Schlaf-Timer' })).toBeNull();
    expect(document.activeElement).toBe(button);

    fireEvent.click(button);
    fireEvent.click(bar().getByRole('button', { name: '45 Minuten' }));
    expect(button.textContent).toMatch(/· (45:00|44:59)$/);
    fireEvent.click(document.querySelector('.desktop-track') as HTMLElement);
    const sheetTimer = within(document.querySelector('.now-playing-actions') as HTMLElement).getByRole('button', { name: /^Schlaf-Timer/ });
    expect(sheetTimer.getAttribute('aria-pressed')).toBe('true');
    expect(sheetTimer.textContent).toMatch(/^Schlaf-Timer · 4[45]:[0-9]{2}$/);
    fireEvent.click(sheetTimer);
    fireEvent.click(screen.getByRole('button', { name: 'Schlaf-Timer abbrechen' }));
    expect(sheetTimer.textContent).toBe('Schlaf-Timer');
    expect(sheetTimer.getAttribute('aria-pressed')).toBe('false');
  });
});
