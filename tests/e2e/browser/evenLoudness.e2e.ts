// Even loudness with the real media element and Web Audio: a file's stored
// ReplayGain reaches the audio graph, held below clipping; files without it
// and YouTube tracks are left alone, and the setting applies at once.
import { describe, expect, it } from 'vitest';
import { harnessPagePerTest } from './harness/harnessPages';
import { localTrack, openHarness, playList, seen, storeFile, youtubeTrack } from './harness/playerHarness';

const harness = harnessPagePerTest(openHarness);

const graph = () =>
  harness.page.evaluate(() => {
    const { gainNodes, routedElements, mediaElements } = window.__harness;
    return {
      gains: gainNodes.map((node) => Math.round(node.gain.value * 1000) / 1000),
      routedCurrent: routedElements.includes(mediaElements.at(-1)!),
      routed: routedElements.length,
    };
  });
const setGain = (id: string, trackGainDb: number, trackPeak?: number) =>
  harness.page.evaluate(([trackId, gainDb, peak]) => window.__harness.gains.set(trackId as string, { trackGainDb: gainDb as number, ...(peak === undefined ? {} : { trackPeak: peak as number }) }), [id, trackGainDb, trackPeak] as const);
const setLeveling = (on: boolean) => harness.page.evaluate((value) => window.__harness.loudness!.setOn(value), on);

async function play(track: ReturnType<typeof localTrack>, media = 'long.wav') {
  await storeFile(harness.page, track.id, media);
  await playList(harness.page, [track], 0);
  await expect.poll(() => seen(harness.page), { timeout: 15_000 }).toMatchObject({ currentId: track.id, playing: true });
}

describe('even loudness', () => {
  it('plays a tagged file at its gain, limited by its peak, once the setting is on', async () => {
    const loud = localTrack('loud');
    await setGain(loud.id, 6, 0.8);
    await play(loud);
    expect(await graph()).toEqual({ gains: [], routedCurrent: false, routed: 0 });

    await setLeveling(true);
    // +6 dB would be ×1.995; a peak of 0.8 allows ×1.25 at most.
    await expect.poll(graph, { timeout: 10_000 }).toEqual({ gains: [1.25], routedCurrent: true, routed: 1 });
    expect((await seen(harness.page)).playing).toBe(true);

    await setLeveling(false);
    await expect.poll(graph).toMatchObject({ gains: [1] });
  });

  it('leaves untagged files and YouTube tracks alone, and a quieter tag turns the same element down', async () => {
    await setLeveling(true);
    const plain = localTrack('plain');
    await play(plain);
    expect(await graph()).toMatchObject({ routed: 0 });

    const quiet = localTrack('quiet');
    await setGain(quiet.id, -6);
    await play(quiet);
    await expect.poll(graph, { timeout: 10_000 }).toEqual({ gains: [0.501], routedCurrent: true, routed: 1 });

    // The same element plays the next untagged file, through the graph at unity gain.
    await play(localTrack('plain2'));
    await expect.poll(graph).toEqual({ gains: [1], routedCurrent: true, routed: 1 });

    await playList(harness.page, [youtubeTrack('ytgain')], 0);
    await expect.poll(() => seen(harness.page), { timeout: 15_000 }).toMatchObject({ playing: true });
    expect(await graph()).toEqual({ gains: [1], routedCurrent: true, routed: 1 });
  });
});
