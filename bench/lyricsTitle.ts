// The lyrics title rules on titles with a long run of spaces: time at 5,000
// and 10,000 spaces (linear rules double, quadratic ones quadruple), and the
// plain patterns they replace on the same titles.
import { performance } from 'node:perf_hooks';
import { cleanTitle, lyricsQueryOf, stripTitleSuffixes } from '../ui/player/lyricsMatch';

const patternStrip = (title: string) => title.replace(/(?:\s*(?:\([^()]*\)|\[[^[\]]*\])|\s+[-–—|]\s+[^–—|]+)+$/, '').trim();
const patternClean = (title: string) => title.replace(/\s*(?:\([^()]*\)|\[[^[\]]*\])/g, '').split(/\s+[-–—|]\s+/).join(' - ');

function medianMs(run: () => unknown, rounds: number): number {
  const times: number[] = [];
  for (let i = 0; i < rounds; i += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const hostile = (spaces: number) => `a${' '.repeat(spaces)}b–`;
const rules = (title: string) => {
  stripTitleSuffixes(title);
  cleanTitle(title);
  lyricsQueryOf({ title, artist: title });
};

const at5k = medianMs(() => rules(hostile(5_000)), 21);
const at10k = medianMs(() => rules(hostile(10_000)), 21);
console.log(`title rules, 10,000 vs 5,000 spaces: ${(at10k / at5k).toFixed(2)}x the time (linear: about 2, quadratic: about 4); ${at10k.toFixed(2)} ms at 10,000`);

const patternsAt10k = medianMs(() => {
  patternStrip(hostile(10_000));
  patternClean(hostile(10_000));
}, 3);
console.log(`plain patterns on the same 10,000 spaces: ${(patternsAt10k / at10k).toFixed(0)}x the time of the rules (${patternsAt10k.toFixed(0)} ms)`);
