import { describe, expect, it } from 'vitest';
import { commonsStreamUrl } from './commonsStreamUrl';

const ORIGIN = 'https://upload.wikimedia.org';

describe('commonsStreamUrl', () => {
  it.each([
    ['absent', undefined],
    ['another origin', 'https://upload.wikimedia.org.evil.example/wikipedia/commons/a/ab/x.ogg'],
    ['plain http on the same host', 'http://upload.wikimedia.org/wikipedia/commons/a/ab/x.ogg'],
    ['another port', 'https://upload.wikimedia.org:8443/wikipedia/commons/a/ab/x.ogg'],
    ['a user name', 'https://someone@upload.wikimedia.org/wikipedia/commons/a/ab/x.ogg'],
    ['a password', 'https://:secret@upload.wikimedia.org/wikipedia/commons/a/ab/x.ogg'],
    ['a path outside the commons folder', 'https://upload.wikimedia.org/wikipedia/en/a/ab/x.ogg'],
    ['a look-alike folder', 'https://upload.wikimedia.org/wikipedia/commonsx/x.ogg'],
    ['a path that climbs out of the folder', 'https://upload.wikimedia.org/wikipedia/commons/../en/x.ogg'],
    ['relative text', '/wikipedia/commons/a/ab/x.ogg'],
    ['no URL at all', 'not a url'],
  ])('rejects %s', (_name, text) => {
    expect(commonsStreamUrl(text, ORIGIN)).toBeNull();
  });

  it.each([
    ['a plain stream address', 'https://upload.wikimedia.org/wikipedia/commons/a/ab/Song.ogg', 'https://upload.wikimedia.org/wikipedia/commons/a/ab/Song.ogg'],
    ['upper-case host and scheme, default port, spaces', 'HTTPS://Upload.Wikimedia.ORG:443/wikipedia/commons/a/ab/My Song.ogg', 'https://upload.wikimedia.org/wikipedia/commons/a/ab/My%20Song.ogg'],
    ['dot segments that stay inside', 'https://upload.wikimedia.org/wikipedia/x/../commons/a/b.ogg', 'https://upload.wikimedia.org/wikipedia/commons/a/b.ogg'],
  ])('accepts and normalises %s', (_name, text, expected) => {
    expect(commonsStreamUrl(text, ORIGIN)).toBe(expected);
  });
});
