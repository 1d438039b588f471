// The playing time of an MP3 file from its first bytes, without decoding:
// the frame count of the encoder's "Xing"/"Info" or "VBRI" header where there
// is one, else the audio bytes at the first frame's bit rate (constant bit
// rate). The webview's media framework reports such a file's length only as
// far as it has read it, which is why the player asks the file itself.
// Pure: bytes in, seconds out.

/** Bytes of an ID3v2 tag header, the most the tag's size needs. */
export const ID3V2_HEADER_BYTES = 10;
/** Bytes after the tag in which the first frame and its encoder header are looked for. */
export const FIRST_FRAME_WINDOW_BYTES = 4096;

/** The size of the ID3v2 tag that begins `head` (header, body and footer), 0 when there is none. */
export function id3v2TagBytes(head: Uint8Array): number {
  if (head.length < ID3V2_HEADER_BYTES || head[0] !== 0x49 || head[1] !== 0x44 || head[2] !== 0x33) return 0;
  const sizeBytes = head.subarray(6, 10);
  // A synchsafe integer: seven bits per byte.
  if (sizeBytes.some((byte) => byte >= 0x80)) return 0;
  const body = ((sizeBytes[0] << 21) | (sizeBytes[1] << 14) | (sizeBytes[2] << 7) | sizeBytes[3]) >>> 0;
  const hasFooter = (head[5] & 0x10) !== 0;
  return ID3V2_HEADER_BYTES + body + (hasFooter ? ID3V2_HEADER_BYTES : 0);
}

interface FrameHeader {
  mpeg1: boolean;
  layer: 1 | 2 | 3;
  bitrateKbps: number;
  sampleRateHz: number;
  samplesPerFrame: number;
  mono: boolean;
  frameBytes: number;
}

const BITRATES_KBPS = {
  mpeg1: {
    1: [32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    2: [32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
    3: [32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
  },
  mpeg2: {
    1: [32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
    2: [8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
    3: [8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
  },
} as const;

/** Sample rates by version bits (0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1). */
const SAMPLE_RATES_HZ: Record<number, readonly number[]> = {
  0: [11025, 12000, 8000],
  2: [22050, 24000, 16000],
  3: [44100, 48000, 32000],
};

/** The frame header at `at`, or null where the bytes are not one (free-format frames are not read). */
function frameHeaderAt(bytes: Uint8Array, at: number): FrameHeader | null {
  if (at + 4 > bytes.length || bytes[at] !== 0xff || (bytes[at + 1] & 0xe0) !== 0xe0) return null;
  const versionBits = (bytes[at + 1] >> 3) & 3;
  const layerBits = (bytes[at + 1] >> 1) & 3;
  const bitrateIndex = bytes[at + 2] >> 4;
  const rateIndex = (bytes[at + 2] >> 2) & 3;
  // Version 1 and layer 0 are reserved (layer 0 is also how an AAC stream's header reads).
  if (versionBits === 1 || layerBits === 0 || bitrateIndex === 0 || bitrateIndex === 15 || rateIndex === 3) return null;
  const mpeg1 = versionBits === 3;
  const layer = (4 - layerBits) as 1 | 2 | 3;
  const bitrateKbps = BITRATES_KBPS[mpeg1 ? 'mpeg1' : 'mpeg2'][layer][bitrateIndex - 1];
  const sampleRateHz = SAMPLE_RATES_HZ[versionBits][rateIndex];
  const padding = (bytes[at + 2] >> 1) & 1;
  const samplesPerFrame = layer === 1 ? 384 : layer === 3 && !mpeg1 ? 576 : 1152;
  const frameBytes =
    layer === 1
      ? (Math.floor((12 * bitrateKbps * 1000) / sampleRateHz) + padding) * 4
      : Math.floor(((samplesPerFrame / 8) * bitrateKbps * 1000) / sampleRateHz) + padding;
  return { mpeg1, layer, bitrateKbps, sampleRateHz, samplesPerFrame, mono: bytes[at + 3] >> 6 === 3, frameBytes };
}

/** A frame header whose next frame, where the bytes reach it, is one of the same stream. */
function isFrameStart(bytes: Uint8Array, at: number): FrameHeader | null {
  const frame = frameHeaderAt(bytes, at);
  if (!frame) return null;
  const next = at + frame.frameBytes;
  if (next + 4 > bytes.length) return frame;
  const following = frameHeaderAt(bytes, next);
  return following && following.sampleRateHz === frame.sampleRateHz && following.layer === frame.layer ? frame : null;
}

function readUint32(bytes: Uint8Array, at: number): number | null {
  if (at + 4 > bytes.length) return null;
  return ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
}

function textAt(bytes: Uint8Array, at: number, text: string): boolean {
  if (at + text.length > bytes.length) return false;
  for (let i = 0; i < text.length; i++) if (bytes[at + i] !== text.charCodeAt(i)) return false;
  return true;
}

/** The frame count that the encoder wrote into the first frame, when it wrote one. */
function encoderFrameCount(bytes: Uint8Array, at: number, frame: FrameHeader): number | null {
  if (frame.layer === 3) {
    const sideInfoBytes = frame.mpeg1 ? (frame.mono ? 17 : 32) : frame.mono ? 9 : 17;
    const xing = at + 4 + sideInfoBytes;
    if (textAt(bytes, xing, 'Xing') || textAt(bytes, xing, 'Info')) {
      const flags = readUint32(bytes, xing + 4);
      return flags !== null && (flags & 1) !== 0 ? readUint32(bytes, xing + 8) : null;
    }
  }
  const vbri = at + 4 + 32;
  return textAt(bytes, vbri, 'VBRI') ? readUint32(bytes, vbri + 14) : null;
}

/**
 * The playing time in seconds of an MP3 whose audio (everything after the
 * ID3v2 tag) is `audioBytes` long and begins with `audioHead`; undefined when
 * `audioHead` holds no MPEG audio frame near its start.
 */
export function mp3LengthSeconds(audioHead: Uint8Array, audioBytes: number): number | undefined {
  for (let at = 0; at + 4 <= audioHead.length; at++) {
    if (audioHead[at] !== 0xff) continue;
    const frame = isFrameStart(audioHead, at);
    if (!frame) continue;
    const frames = encoderFrameCount(audioHead, at, frame);
    if (frames) return (frames * frame.samplesPerFrame) / frame.sampleRateHz;
    const bytes = audioBytes - at;
    return bytes > 0 ? (bytes * 8) / (frame.bitrateKbps * 1000) : undefined;
  }
  return undefined;
}
