import { describe, expect, it } from 'vitest';
import { parseYouTubeLink } from './youtubeLinks';

const ID = 'dQw4w9WgXcQ';
const WEB_HOSTS = ['youtube.com', 'www.youtube.com', 'm.youtube.com', 'music.youtube.com'];

describe('parseYouTubeLink', () => {
  it.each([
    ['a short link', `https://youtu.be/${ID}`],
    ['a short link with a start time', `https://youtu.be/${ID}?t=42`],
    ['a short link over http with a port', `http://youtu.be:8080/${ID}`],
    ['a watch link with further parameters', `https://www.youtube.com/watch?list=PL123&v=${ID}&t=10s`],
    ['a watch link whose v is form-encoded', `https://www.youtube.com/watch?v=%64Qw4w9WgXcQ`],
    ['the first of two v values', `https://www.youtube.com/watch?v=${ID}&v=aaaaaaaaaaa`],
    ['surrounding spaces and line breaks', `  \n https://youtu.be/${ID}\t `],
    ['an upper-case host', `HTTPS://WWW.YOUTUBE.COM/watch?v=${ID}`],
    ['empty path pieces', `https://www.youtube.com//shorts//${ID}/`],
    ...WEB_HOSTS.flatMap((host) =>
      ['shorts', 'live', 'embed', `watch?v=`].map((form): [string, string] => [
        `${form.replace('?v=', '')} on ${host}`,
        form.endsWith('=') ? `https://${host}/${form}${ID}` : `https://${host}/${form}/${ID}?feature=share`,
      ]),
    ),
  ])('recognizes %s', (_name, text) => {
    expect(parseYouTubeLink(text)).toEqual({
      id: ID,
      title: 'YouTube-Video',
      kind: 'video',
      artist: 'YouTube',
      thumb: `https://i.ytimg.com/vi/${ID}/hqdefault.jpg`,
    });
  });

  it('gives the track its members in the documented order', () => {
    expect(Object.keys(parseYouTubeLink(`https://youtu.be/${ID}`)!)).toEqual(['id', 'title', 'kind', 'artist', 'thumb']);
  });

  it.each([
    ['a link without scheme', `www.youtube.com/watch?v=${ID}`],
    ['a bare id', ID],
    ['another scheme', `ftp://youtu.be/${ID}`],
    ['a javascript link', `javascript:alert('${ID}')`],
    ['a playlist link', 'https://www.youtube.com/playlist?list=PLrAXtmErZgOeiKm4sgNOknGvNjby9efdf'],
    ['another host', `https://www.example.com/watch?v=${ID}`],
    ['a look-alike host', `https://youtube.com.example.net/watch?v=${ID}`],
    ['a YouTube subdomain not in the list', `https://gaming.youtube.com/watch?v=${ID}`],
    ['a short link with a path under another head', `https://youtu.be/watch/${ID}`],
    ['an id of 10 characters', 'https://youtu.be/dQw4w9WgXc'],
    ['an id of 12 characters', 'https://youtu.be/dQw4w9WgXcQQ'],
    ['a watch id of 12 characters', `https://www.youtube.com/watch?v=${ID}Q`],
    ['a percent-encoded short-link id', 'https://youtu.be/%64Qw4w9WgXcQ'],
    ['a percent-encoded shorts id', 'https://www.youtube.com/shorts/dQw4w9WgX%63Q'],
    ['a percent-encoded head', `https://www.youtube.com/%73horts/${ID}`],
    ['a head in another case', `https://www.youtube.com/Shorts/${ID}`],
    ['watch without v', 'https://www.youtube.com/watch?list=PL1'],
    ['shorts without an id', 'https://www.youtube.com/shorts/'],
    ['an id with a forbidden character', 'https://youtu.be/dQw4w9WgXc!'],
    ['empty text', ''],
  ])('gives none for %s', (_name, text) => {
    expect(parseYouTubeLink(text)).toBeUndefined();
  });
});
