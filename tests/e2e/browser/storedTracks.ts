// Puts tracks straight into the page's offline store, as the import writes
// them, each with a silent WAV file that really plays.
import type { Page } from 'playwright-core';

/** Stores one track per title, in this key order; the program lists them after its next start. */
export async function seedStoredTracks(page: Page, titles: string[], seconds: number): Promise<void> {
  await page.evaluate(
    async ([names, length]) => {
      const samples = 8000 * length;
      const wav = new DataView(new ArrayBuffer(44 + samples * 2));
      const text = (at: number, value: string) => [...value].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
      text(0, 'RIFF'); wav.setUint32(4, 36 + samples * 2, true); text(8, 'WAVEfmt '); wav.setUint32(16, 16, true);
      wav.setUint16(20, 1, true); wav.setUint16(22, 1, true); wav.setUint32(24, 8000, true); wav.setUint32(28, 16000, true);
      wav.setUint16(32, 2, true); wav.setUint16(34, 16, true); text(36, 'data'); wav.setUint32(40, samples * 2, true);
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        // At whatever version the program has made it; a new database is made as the first version was.
        const open = indexedDB.open('kelo-library');
        open.onupgradeneeded = () => open.result.createObjectStore('audio', { keyPath: 'track.id' });
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const tx = db.transaction('audio', 'readwrite');
      const file = new File([wav.buffer], 'silence.wav', { type: 'audio/wav' });
      names.forEach((title, i) => {
        const id = `local:${String(i).padStart(64, '0')}`;
        tx.objectStore('audio').put({ track: { id, title, artist: 'Lokale Datei', thumb: '/favicon.svg', source: 'local', video: false }, file });
      });
      await new Promise((resolve) => (tx.oncomplete = resolve));
      db.close();
    },
    [titles, seconds] as const,
  );
}
