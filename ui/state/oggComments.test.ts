// The Ogg comment reader and the picture block inside a comment, on streams
// built here page by page: a comment header over several pages, Vorbis and
// Opus headers, a second stream interleaved, and streams cut off.
import { describe, expect, it } from 'vitest';
import { readFlacPictureBlock, readPictureComment } from './flacPicture';
import { readOggComments } from './oggComments';

const ascii = (text: string) => new TextEncoder().encode(text);

function concat(...parts: Uint8Array[]): Uint8Array {
  const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}

const u32le = (value: number) => new Uint8Array(new Uint32Array([value]).buffer);
const u32be = (value: number) => new Uint8Array([value >>> 24, (value >>> 16) & 255, (value >>> 8) & 255, value & 255]);

/** The pages of one packet (lacing as the format has it: 255-byte segments, a shorter one ends the packet). */
function pagesOf(packet: Uint8Array, serial: number): Uint8Array[] {
  const segments: number[] = [];
  for (let left = packet.length; ; left -= 255) {
    segments.push(Math.min(left, 255));
    if (left < 255) break;
  }
  const pages: Uint8Array[] = [];
  let at = 0;
  for (let i = 0; i < segments.length; i += 255) {
    const table = segments.slice(i, i + 255);
    const size = table.reduce((sum, length) => sum + length, 0);
    const header = new Uint8Array(27);
    header.set(ascii('OggS'));
    new DataView(header.buffer).setUint32(14, serial, true);
    header[26] = table.length;
    pages.push(concat(header, new Uint8Array(table), packet.subarray(at, at + size)));
    at += size;
  }
  return pages;
}

function commentPacket(magic: Uint8Array, fields: string[]): Uint8Array {
  return concat(magic, u32le(6), ascii('ffmpeg'), u32le(fields.length), ...fields.flatMap((field) => [u32le(ascii(field).length), ascii(field)]));
}

function pictureBlock(mediaType: string, data: Uint8Array, claimedLength = data.length): Uint8Array {
  return concat(u32be(3), u32be(mediaType.length), ascii(mediaType), u32be(4), ascii('Bild'), u32be(300), u32be(200), u32be(24), u32be(0), u32be(claimedLength), data);
}

const base64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
const OPUS_HEAD = ascii('OpusHead\x01\x02\x38\x01\x80\xbb\x00\x00\x00\x00\x00');
const OPUS_TAGS = ascii('OpusTags');
const VORBIS_COMMENT = concat(new Uint8Array([3]), ascii('vorbis'));

describe('Ogg comments', () => {
  const picture = new Uint8Array(90_000).map((_, i) => i % 251);
  const fields = ['TITLE=Opus Titel', 'R128_TRACK_GAIN=-1280', `METADATA_BLOCK_PICTURE=${base64(pictureBlock('image/png', picture))}`, 'ARTIST=Bänd'];

  it('reads the comment header across pages, past a second stream interleaved', () => {
    const other = pagesOf(ascii('other stream'), 9);
    const [idPage] = pagesOf(OPUS_HEAD, 1);
    const commentPages = pagesOf(commentPacket(OPUS_TAGS, fields), 1);
    expect(commentPages.length).toBeGreaterThan(1);
    const audio = pagesOf(new Uint8Array(4000), 1);
    const file = concat(idPage, other[0], commentPages[0], ...other, ...commentPages.slice(1), ...audio);
    const comments = readOggComments(file);
    expect(comments.map(([name]) => name)).toEqual(['TITLE', 'R128_TRACK_GAIN', 'METADATA_BLOCK_PICTURE', 'ARTIST']);
    expect(comments[3][1]).toBe('Bänd');
    const read = readPictureComment(comments[2][1]);
    expect(read?.mediaType).toBe('image/png');
    expect(Buffer.from(read!.bytes).equals(Buffer.from(picture))).toBe(true);
  });

  it('reads a Vorbis comment header and a comment packet that fills whole segments', () => {
    const exact = commentPacket(VORBIS_COMMENT, ['TITLE=' + 'x'.repeat(255 * 3 - 7 - 4 - 6 - 4 - 4 - 6)]);
    expect(exact.length % 255).toBe(0);
    const file = concat(...pagesOf(ascii('\x01vorbis-id'), 4), ...pagesOf(exact, 4), ...pagesOf(new Uint8Array(10), 4));
    expect(readOggComments(file)).toEqual([['TITLE', 'x'.repeat(255 * 3 - 31)]]);
  });

  it.each([
    ['no Ogg file', ascii('ID3\x04\x00\x00\x00\x00\x00\x00 not ogg at all')],
    ['a stream that ends inside the comment header', concat(...pagesOf(OPUS_HEAD, 1), ...pagesOf(commentPacket(OPUS_TAGS, fields), 1)).subarray(0, 40_000)],
    ['a comment count above what the packet holds', concat(...pagesOf(OPUS_HEAD, 1), ...pagesOf(concat(OPUS_TAGS, u32le(0), u32le(5), u32le(3), ascii('A=b')), 1))],
    ['a second packet that is no comment header', concat(...pagesOf(OPUS_HEAD, 1), ...pagesOf(ascii('OpusJunk'), 1))],
    ['an empty file', new Uint8Array(0)],
  ])('gives no comments for %s', (_, file) => {
    expect(readOggComments(file)).toEqual([]);
  });
});

describe('the picture block', () => {
  it.each([
    ['a data length beyond the block', pictureBlock('image/jpeg', new Uint8Array(10), 11)],
    ['a media type length beyond the block', concat(u32be(3), u32be(999), ascii('image/jpeg'))],
    ['a block cut inside the sizes', pictureBlock('image/jpeg', new Uint8Array(10)).subarray(0, 30)],
  ])('gives none for %s', (_, block) => {
    expect(readFlacPictureBlock(block)).toBeUndefined();
  });

  it('gives none for text that is no base64, and keeps the media type as written', () => {
    expect(readPictureComment('%%% kein base64')).toBeUndefined();
    expect(readPictureComment(base64(pictureBlock('image/JPEG', new Uint8Array([1, 2])))))
      .toEqual({ mediaType: 'image/JPEG', bytes: new Uint8Array([1, 2]) });
  });
});
