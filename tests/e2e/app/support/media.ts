// Media files for real-app tests, made by ffmpeg at test time.
import { execFileSync } from 'node:child_process';

/** Runs ffmpeg with `args` (inputs, codecs, -metadata …) writing `file`; returns `file`. */
export function makeMedia(file: string, args: string[]): string {
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...args, file], { stdio: ['ignore', 'ignore', 'pipe'] });
  return file;
}

/** A sine tone of `seconds` as ffmpeg's input arguments. */
export const toneInput = (seconds: number, frequencyHz = 330): string[] => ['-f', 'lavfi', '-i', `sine=f=${frequencyHz}:d=${seconds}`];
