import { describe, expect, it } from 'vitest';
import { storedFileLengthSeconds } from './fileLength';
import { id3v2TagBytes, mp3LengthSeconds } from './mp3Length';
import { shownLengthSeconds } from './trackLength';

// MPEG audio frames built by hand: byte 1 carries version and layer, byte 2
// the bit rate and sample rate indexes, byte 3 the channel mode.
interface FrameSpec {
  /** 0xfb: MPEG 1 layer III; 0xf3: MPEG 2 layer III; 0xfd: MPEG 1 layer II. */
  versionLayer: number;
  bitrateIndex: number;
  rateIndex?: number;
  mono?: boolean;
  bytes: number;
}

function frame({ versionLayer, bitrateIndex, rateIndex = 0, mono = false, bytes }: FrameSpec, fill?: (frame: Uint8Array) => void): Uint8Array {
  const out = new Uint8Array(bytes);
  out.set([0xff, versionLayer, (bitrateIndex << 4) | (rateIndex << 2), mono ? 0xc0 : 0x00]);
  fill?.(out);
  return out;
}

const concat = (...parts: Uint8Array[]): Uint8Array => Uint8Array.from(parts.flatMap((part) => [...part]));

function encoderHeader(tag: 'Xing' | 'Info' | 'VBRI', offset: number, frames: number, flags = 1) {
  return (bytes: Uint8Array) => {
    bytes.set([...tag].map((c) => c.charCodeAt(0)), offset);
    const view = new DataView(bytes.buffer);
    if (tag === 'VBRI') view.setUint32(offset + 14, frames);
    else {
      view.setUint32(offset + 4, flags);
      view.setUint32(offset + 8, frames);
    }
  };
}

// MPEG 1 layer III, 192 kb/s, 44.1 kHz: 144 * 192000 / 44100 = 626 bytes a frame.
const MPEG1_192 = { versionLayer: 0xfb, bitrateIndex: 11, bytes: 626 };
// MPEG 2 layer III, 64 kb/s, 22.05 kHz, mono: 72 * 64000 / 22050 = 208 bytes.
const MPEG2_64_MONO = { versionLayer: 0xf3, bitrateIndex: 8, mono: true, bytes: 208 };

describe('mp3LengthSeconds', () => {
  it.each<[string, Uint8Array, number, number | undefined]>([
    ['constant bit rate, no encoder header: audio bytes at the bit rate', concat(frame(MPEG1_192), frame(MPEG1_192)), 4_800_000, 200],
    ['a "Xing" frame count (MPEG 1, stereo)', concat(frame(MPEG1_192, encoderHeader('Xing', 36, 1000)), frame(MPEG1_192)), 4_800_000, (1000 * 1152) / 44100],
    ['an "Info" frame count (MPEG 1, mono)', concat(frame({ ...MPEG1_192, mono: true }, encoderHeader('Info', 21, 441)), frame({ ...MPEG1_192, mono: true })), 1, (441 * 1152) / 44100],
    ['an "Xing" frame count of MPEG 2 (576 samples a frame, mono)', concat(frame(MPEG2_64_MONO, encoderHeader('Xing', 13, 2205)), frame(MPEG2_64_MONO)), 1, (2205 * 576) / 22050],
    ['a "VBRI" frame count', concat(frame(MPEG1_192, encoderHeader('VBRI', 36, 3000)), frame(MPEG1_192)), 1, (3000 * 1152) / 44100],
    ['an "Xing" header without a frame count falls back to the bit rate', concat(frame(MPEG1_192, encoderHeader('Xing', 36, 1000, 0)), frame(MPEG1_192)), 2_400_000, 100],
    ['padding before the first frame is skipped, and not counted', concat(new Uint8Array(24), frame(MPEG1_192), frame(MPEG1_192)), 24 + 2_400_000, 100],
    ['MPEG 1 layer II at 128 kb/s', concat(frame({ versionLayer: 0xfd, bitrateIndex: 8, bytes: 417 }), frame({ versionLayer: 0xfd, bitrateIndex: 8, bytes: 417 })), 1_600_000, 100],
    // AAC's ADTS header has the same sync bits but layer 0.
    ['an AAC stream is no MP3', concat(new Uint8Array([0xff, 0xf1, 0x50, 0x80]), new Uint8Array(300)), 100_000, undefined],
    ['a sync whose next frame does not follow is no frame', concat(frame(MPEG1_192), new Uint8Array(700)), 100_000, undefined],
    ['bytes without any frame', new TextEncoder().encode('fLaC and nothing like a frame'), 100_000, undefined],
  ])('%s', (_name, head, audioBytes, expected) => {
    const seconds = mp3LengthSeconds(head, audioBytes);
    if (expected === undefined) expect(seconds).toBeUndefined();
    else expect(seconds).toBeCloseTo(expected, 3);
  });
});

describe('id3v2TagBytes', () => {
  it.each<[string, number[], number]>([
    ['a tag: header and synchsafe size', [0x49, 0x44, 0x33, 3, 0, 0x00, 0, 0, 0x02, 0x01], 10 + 257],
    ['a tag with a footer', [0x49, 0x44, 0x33, 4, 0, 0x10, 0, 0, 0, 0x10], 10 + 16 + 10],
    ['a size that is not synchsafe is no tag', [0x49, 0x44, 0x33, 3, 0, 0, 0x80, 0, 0, 0], 0],
    ['no tag', [0xff, 0xfb, 0xb0, 0, 0, 0, 0, 0, 0, 0], 0],
    ['too short', [0x49, 0x44, 0x33], 0],
  ])('%s', (_name, head, expected) => {
    expect(id3v2TagBytes(new Uint8Array(head))).toBe(expected);
  });
});

describe('storedFileLengthSeconds', () => {
  // A large tag (a cover) before the frames: skipped by its size, not read.
  const tagBody = 300_000;
  const tag = concat(new Uint8Array([0x49, 0x44, 0x33, 3, 0, 0, 0, (tagBody >> 14) & 0x7f, (tagBody >> 7) & 0x7f, tagBody & 0x7f]), new Uint8Array(tagBody));
  const audio = concat(frame(MPEG1_192, encoderHeader('Info', 36, 100)), ...Array.from({ length: 99 }, () => frame(MPEG1_192)));

  it('reads an MP3 behind its tag', async () => {
    const file = new File([tag as BlobPart, audio as BlobPart], 'Ton.mp3', { type: 'audio/mpeg' });
    expect(await storedFileLengthSeconds(file)).toBeCloseTo((100 * 1152) / 44100, 3);
  });

  it.each([
    ['known by its name alone', new File([audio as BlobPart], 'Ton.MP3'), (100 * 1152) / 44100],
    ['another format is not guessed at', new File([audio as BlobPart], 'Ton.ogg', { type: 'audio/ogg' }), undefined],
    ['a file that is all tag', new File([tag as BlobPart], 'Ton.mp3', { type: 'audio/mpeg' }), undefined],
  ])('%s', async (_name, file, expected) => {
    const seconds = await storedFileLengthSeconds(file);
    if (expected === undefined) expect(seconds).toBeUndefined();
    else expect(seconds).toBeCloseTo(expected, 3);
  });
});

describe('shownLengthSeconds', () => {
  it.each<[string, number, number | undefined, number]>([
    ['nothing known: the element\'s length', 61.5, undefined, 61.5],
    ['nothing known, no length yet', Number.NaN, undefined, 0],
    ['an endless stream shows none', Number.POSITIVE_INFINITY, undefined, 0],
    ['the element has read only part of the file: the known length', 1.7, 240, 240],
    ['the element reports none yet: the known length', 0, 240, 240],
    ['the element reports more than was known: the element', 241.2, 240, 241.2],
    ['a known length of 0 counts as none', 12, 0, 12],
  ])('%s', (_name, element, known, expected) => {
    expect(shownLengthSeconds(element, known)).toBe(expected);
  });
});
