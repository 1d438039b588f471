// Real media files for the import tests, made by ffmpeg at test set-up (never
// committed): tagged and untagged audio of every imported kind, a video,
// covers of known shapes and types, gain tags, and a file with a broken tag.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const TONE = ['-f', 'lavfi', '-i', 'sine=f=440:d=1.5'];

function ffmpeg(args: string[]): void {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
}

/** Audio with an attached picture; `extra` holds the codec and tag options. */
function withCover(out: string, cover: string, extra: string[]): void {
  ffmpeg([...TONE, '-i', cover, '-map', '0', '-map', '1', '-c:v', 'copy', '-disposition:v', 'attached_pic', ...extra, out]);
}

/** The FLAC picture block of a JPEG, base64-encoded as Ogg files carry it in their "METADATA_BLOCK_PICTURE" comment. */
function pictureComment(jpeg: Buffer, width: number, height: number): string {
  const u32 = (value: number) => {
    const bytes = Buffer.alloc(4);
    bytes.writeUInt32BE(value);
    return bytes;
  };
  const type = Buffer.from('image/jpeg');
  return Buffer.concat([u32(3), u32(type.length), type, u32(0), u32(width), u32(height), u32(24), u32(0), u32(jpeg.length), jpeg]).toString('base64');
}

/**
 * An MP3 whose ID3 tag claims more bytes than the file holds and whose last
 * frame is cut off: the tag reader cannot read it, yet the file plays.
 */
function withBrokenTag(source: string, out: string): void {
  const bytes = readFileSync(source);
  const tagEnd = 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
  const header = Buffer.from(bytes.subarray(0, 10));
  header.set([0x7f, 0x7f, 0x7f, 0x7f], 6); // about 256 MiB
  writeFileSync(out, Buffer.concat([header, bytes.subarray(10, tagEnd - 3), bytes.subarray(tagEnd)]));
}

export interface OfflineMedia {
  dir: string;
  file(name: string): string;
  bytes(name: string): Buffer;
  /** The track id the store gives these bytes. */
  idOf(name: string): string;
}

/**
 * Writes the set into `dir`. The 300 × 200 cover is red | green | blue in
 * stripes of 50, 200 and 50 pixels, so only its middle square is green.
 */
export function makeOfflineMedia(dir: string): OfflineMedia {
  const at = (name: string) => path.join(dir, name);
  ffmpeg(['-f', 'lavfi', '-i', 'color=red:s=50x200,format=rgb24', '-f', 'lavfi', '-i', 'color=lime:s=200x200', '-f', 'lavfi', '-i', 'color=blue:s=50x200', '-filter_complex', '[0][1][2]hstack=3', '-frames:v', '1', at('stripes.png')]);
  ffmpeg(['-f', 'lavfi', '-i', 'color=yellow:s=64x64', '-frames:v', '1', at('yellow.jpg')]);
  ffmpeg(['-f', 'lavfi', '-i', 'color=yellow:s=64x64', '-frames:v', '1', at('yellow.gif')]);
  ffmpeg(['-f', 'lavfi', '-i', 'color=black@0.0:s=64x64,format=rgba', '-frames:v', '1', at('clear.png')]);
  const mp3 = ['-c:a', 'libmp3lame', '-id3v2_version', '3'];
  withCover(at('tagged.mp3'), at('stripes.png'), [...mp3, '-metadata', 'title=Sonnenlied', '-metadata', 'artist=Die Testband', '-metadata', 'album=Probealbum']);
  withCover(at('cover.m4a'), at('yellow.jpg'), ['-c:a', 'aac', '-metadata', 'title=M4A Titel', '-metadata', 'artist=M4A Band']);
  withCover(at('picture.flac'), at('yellow.jpg'), ['-c:a', 'flac', '-metadata', 'title=FLAC Titel', '-metadata', 'artist=FLAC Band']);
  withCover(at('gifcover.mp3'), at('yellow.gif'), [...mp3, '-metadata', 'title=Gif Titel']);
  // A cover that is transparent throughout.
  withCover(at('clear.mp3'), at('clear.png'), [...mp3, '-metadata', 'title=Durchsichtig']);
  ffmpeg([...TONE, '-c:a', 'libopus', '-metadata', 'title=Opus Titel', '-metadata', 'artist=Opus Band', at('voice.opus')]);
  // The yellow square as the picture comment, and an R128 gain of -4.5 dB (0.5 dB as ReplayGain).
  ffmpeg([...TONE, '-c:a', 'libopus', '-metadata', 'title=Opus Cover', '-metadata', 'R128_TRACK_GAIN=-1152', '-metadata', `METADATA_BLOCK_PICTURE=${pictureComment(readFileSync(at('yellow.jpg')), 64, 64)}`, at('cover.opus')]);
  ffmpeg([...TONE, ...mp3, '-metadata', 'title=Leiser', '-metadata', 'REPLAYGAIN_TRACK_GAIN=-6.50 dB', '-metadata', 'REPLAYGAIN_TRACK_PEAK=0.912', at('gain.mp3')]);
  ffmpeg([...TONE, '-c:a', 'flac', '-metadata', 'title=Lauter als jeder andere Titel', '-metadata', 'REPLAYGAIN_TRACK_GAIN=+2.25 dB', at('gain.flac')]);
  withBrokenTag(at('tagged.mp3'), at('broken.mp3'));
  ffmpeg([...TONE, '-map_metadata', '-1', '-fflags', '+bitexact', '-c:a', 'pcm_s16le', at('plain.wav')]);
  ffmpeg(['-f', 'lavfi', '-i', 'sine=f=660:d=1', '-map_metadata', '-1', '-fflags', '+bitexact', '-c:a', 'pcm_s16le', at('other.wav')]);
  ffmpeg([...TONE, '-map_metadata', '-1', '-id3v2_version', '0', '-write_xing', '0', '-c:a', 'libmp3lame', at('untagged.mp3')]);
  ffmpeg([...TONE, '-map_metadata', '-1', '-c:a', 'flac', at('untagged.flac')]);
  ffmpeg([...TONE, ...mp3, '-metadata', 'title=', '-metadata', 'artist=Tag Artist', at('emptytitle.mp3')]);
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=160x120:rate=10', ...TONE, '-t', '1.5', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', at('clip.mp4')]);
  writeFileSync(at('notes.txt'), 'keine Musik\n');
  writeFileSync(at('empty.mp3'), '');
  return {
    dir,
    file: at,
    bytes: (name) => readFileSync(at(name)),
    idOf: (name) => `local:${createHash('sha256').update(readFileSync(at(name))).digest('hex')}`,
  };
}

/** A one-second tone as an untagged WAV file, which every webview plays. */
export function makeTone(file: string, frequencyHz = 440): void {
  ffmpeg(['-f', 'lavfi', '-i', `sine=f=${frequencyHz}:d=1`, '-map_metadata', '-1', '-fflags', '+bitexact', '-c:a', 'pcm_s16le', file]);
}
