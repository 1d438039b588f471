// Reading real YouTube Music answers into records, against JSON.parse of the
// same text alone, measured in the same run. Usage: node <bundle> <fixture dir>

import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { artistHitsFromShelves } from '../ui/catalog/artistHits';
import { artistPageTracks, readArtistPageAnswer, readPlaylistShelfEntries, sectionEntries } from '../ui/catalog/readArtistPage';
import { readMusicSearchAnswer } from '../ui/catalog/readMusicSearchAnswer';
import { mergeSongsAndVideos } from '../ui/catalog/songAndVideoMerge';

type Reader = (answer: unknown) => number;

/** How each captured answer is read by the program; the result is the number of records made. */
function readerFor(name: string): Reader | null {
  if (name.startsWith('search_artists')) {
    return (answer) => {
      const read = readMusicSearchAnswer(answer);
      return read.ok ? artistHitsFromShelves(read.value).length : 0;
    };
  }
  if (name.startsWith('search_')) {
    return (answer) => {
      const read = readMusicSearchAnswer(answer);
      return read.ok ? mergeSongsAndVideos(read.value, null).length : 0;
    };
  }
  if (name.startsWith('get_artist')) {
    return (answer) => {
      const read = readArtistPageAnswer(answer);
      return read.ok ? artistPageTracks(sectionEntries(read.value.sections), 'Artist').length : 0;
    };
  }
  if (name.startsWith('get_playlist')) {
    return (answer) => artistPageTracks(readPlaylistShelfEntries(answer) ?? [], 'Artist').length;
  }
  return null;
}

function medianMs(run: () => unknown, rounds: number): number {
  const times: number[] = [];
  for (let i = 0; i < rounds; i += 1) {
    const start = process.hrtime.bigint();
    run();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const fixtureDir = process.argv[2];
const WARMUP_ROUNDS = 10;
const ROUNDS = 41;
let totalParseMs = 0;
let totalReadMs = 0;

console.log('answer                                           KiB  parse ms  parse+read ms  records  ratio');
for (const name of readdirSync(fixtureDir).filter((f) => f.endsWith('.json')).sort()) {
  const reader = readerFor(name);
  if (!reader) continue;
  const text = readFileSync(path.join(fixtureDir, name), 'utf8');
  const parseOnly = () => JSON.parse(text);
  const parseAndRead = () => reader(JSON.parse(text));
  medianMs(parseOnly, WARMUP_ROUNDS);
  medianMs(parseAndRead, WARMUP_ROUNDS);
  // interleave the two so drift on a shared machine hits both alike
  let parseMs = 0;
  let readMs = 0;
  for (let i = 0; i < 3; i += 1) {
    parseMs += medianMs(parseOnly, ROUNDS);
    readMs += medianMs(parseAndRead, ROUNDS);
  }
  parseMs /= 3;
  readMs /= 3;
  totalParseMs += parseMs;
  totalReadMs += readMs;
  const records = parseAndRead();
  console.log(
    `${name.padEnd(46)} ${String(Math.round(text.length / 1024)).padStart(5)} ${parseMs.toFixed(3).padStart(9)} ${readMs
      .toFixed(3)
      .padStart(14)} ${String(records).padStart(8)} ${(readMs / parseMs).toFixed(2).padStart(6)}`,
  );
}
console.log(
  `all answers: parse ${totalParseMs.toFixed(3)} ms, parse+read ${totalReadMs.toFixed(3)} ms, ratio (parse+read)/parse ${(totalReadMs / totalParseMs).toFixed(2)}`,
);
