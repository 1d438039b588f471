import { describe, expect, it } from 'vitest';
import {
  EMBED_AUTOPLAY_BLOCKED,
  EMBED_FORBIDDEN,
  EMBED_LOAD_FAILED,
  MEDIA_FORMAT_FAILED,
  TAP_TO_PLAY,
  YOUTUBE_UNREACHABLE,
} from '../../player/playerMessages';
import type { Track } from '../../state/track';
import { youtubePictureShown } from './youtubePicture';

const youtube: Track = { id: 'aaaaaaaaaaa', title: 'T', artist: 'A', thumb: 'https://i.ytimg.com/vi/aaaaaaaaaaa/hqdefault.jpg' };
const imported: Track = { ...youtube, id: 'local:1', source: 'local', video: true };

describe('youtubePictureShown', () => {
  it.each([
    ['a playing YouTube track', youtube, '', true],
    ['YouTube unreachable', youtube, YOUTUBE_UNREACHABLE, false],
    ['a video that did not load', youtube, EMBED_LOAD_FAILED, false],
    ['a video that may not be embedded', youtube, EMBED_FORBIDDEN, false],
    // These ask for a press on play inside the video: it must stay reachable.
    ['autoplay refused', youtube, EMBED_AUTOPLAY_BLOCKED, true],
    ['tap to play', youtube, TAP_TO_PLAY, true],
    ['an imported video', imported, '', false],
    ['an imported file that failed', imported, MEDIA_FORMAT_FAILED, false],
    ['no track', null, '', false],
  ])('%s', (_name, current, error, shown) => {
    expect(youtubePictureShown(current, error)).toBe(shown);
  });
});
