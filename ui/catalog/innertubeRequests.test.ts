import { afterEach, describe, expect, it } from 'vitest';
import { makeInnerTubeRequests, MAX_NAVIGATE_FOLLOW_UPS } from './innertubeRequests';
import { createInnerTubeSession, makeSessionSlot, type InnerTubeSession, type SessionEnvironment } from './innertubeSession';
import { installFakeShell, type FakeShell } from './innertubeTestShell';
import { NO_SHELL_MESSAGE, sendInnerTubeRequest, UNEXPECTED_REQUEST_MESSAGE } from './innertubeTransport';
import type { RandomIndex } from './randomIndex';
import { SESSION_USER_AGENTS } from './sessionUserAgents';
import { makeVisitorData } from './visitorData';

/** Draws the given indexes in turn, then starts over. */
function sequence(values: number[]): RandomIndex {
  let next = 0;
  return (size) => {
    const value = values[next % values.length];
    next += 1;
    if (value >= size) throw new Error(`index ${value} out of ${size}`);
    return value;
  };
}

// 2024-07-05T12:00:00Z
const FIXED_NOW_MS = 1_720_180_800_000;

function fixedEnvironment(): SessionEnvironment {
  return {
    // user agent entry 0, then the visitor id "ABCDEFGHI-_"
    randomIndex: sequence([0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 62, 63]),
    nowMs: () => FIXED_NOW_MS,
    timeZone: () => 'Europe/Berlin',
    utcOffsetMinutes: () => 120,
  };
}

function fixedRequests() {
  let created = 0;
  const getSession = makeSessionSlot(() => {
    created += 1;
    return createInnerTubeSession(fixedEnvironment());
  });
  return { requests: makeInnerTubeRequests(getSession, sendInnerTubeRequest), creations: () => created };
}

const FIXED_VISITOR_DATA = makeVisitorData(sequence([0, 1, 2, 3, 4, 5, 6, 7, 8, 62, 63]), FIXED_NOW_MS);

function expectedContext(clientName: string, clientVersion: string): string {
  return (
    '{"client":{"hl":"en","gl":"DE","remoteHost":"","screenDensityFloat":1,"screenHeightPoints":1440,' +
    `"screenPixelDensity":1,"screenWidthPoints":2560,"visitorData":"${FIXED_VISITOR_DATA}",` +
    `"clientName":"${clientName}","clientVersion":"${clientVersion}","osName":"Windows","osVersion":"10.0",` +
    `"userAgent":"${SESSION_USER_AGENTS[0]}","platform":"DESKTOP","clientFormFactor":"UNKNOWN_FORM_FACTOR",` +
    '"userInterfaceTheme":"USER_INTERFACE_THEME_LIGHT","timeZone":"Europe/Berlin",' +
    '"originalUrl":"https://www.youtube.com","deviceMake":"","deviceModel":"","browserName":"Chrome",' +
    '"browserVersion":"125.0.0.0","utcOffsetMinutes":120,"memoryTotalKbytes":"8000000",' +
    '"mainAppWebInfo":{"graftUrl":"https://www.youtube.com","pwaInstallabilityStatus":"PWA_INSTALLABILITY_STATUS_UNKNOWN",' +
    '"webDisplayMode":"WEB_DISPLAY_MODE_BROWSER","isWebNativeShareAvailable":true}},' +
    '"user":{"enableSafetyMode":false,"lockedSafetyMode":false},"request":{"useSsl":true,"internalExperimentFlags":[]}}'
  );
}

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
});

describe('request bodies and relay arguments', () => {
  it('sends a song search for "abc" byte for byte with the music identity', async () => {
    shell = installFakeShell(() => '{"ok":1}');
    const { requests } = fixedRequests();
    expect(await requests.musicSearch('abc', 'song')).toEqual({ ok: 1 });
    expect(shell.calls).toHaveLength(1);
    const call = shell.calls[0];
    expect(Object.keys(call)).toEqual(['browse', 'body', 'clientName', 'clientVersion', 'userAgent']);
    expect(call).toMatchObject({ browse: false, clientName: '67', clientVersion: '1.20250219.01.00' });
    expect(call.body).toBe(
      '{"query":"abc","params":"EgWKAQIIAQ%3D%3D","isAudioOnly":true,"context":' +
        expectedContext('WEB_REMIX', '1.20250219.01.00') +
        '}',
    );
  });

  it('sends an artist browse without any params member', async () => {
    shell = installFakeShell(() => '{}');
    const { requests } = fixedRequests();
    await requests.musicBrowse('UCcSL2nYSJp_IgdzH0xBBdcg', undefined, false);
    await requests.musicBrowse('UCcSL2nYSJp_IgdzH0xBBdcg', '', false);
    const expected =
      '{"browseId":"UCcSL2nYSJp_IgdzH0xBBdcg","isAudioOnly":true,"context":' +
      expectedContext('WEB_REMIX', '1.20250219.01.00') +
      '}';
    expect(shell.calls.map((c) => [c.browse, c.clientName, c.body])).toEqual([
      [true, '67', expected],
      [true, '67', expected],
    ]);
  });

  it.each([
    ['video', 'EgWKAQIQAQ%3D%3D'],
    ['artist', 'EgWKAQIgAQ%3D%3D'],
  ] as const)('names the %s filter by its params', async (filter, params) => {
    shell = installFakeShell(() => '{}');
    await fixedRequests().requests.musicSearch('x', filter);
    expect(shell.bodies()[0]).toMatchObject({ query: 'x', params });
  });

  it('keeps a browse params value and passes search text outside ASCII unescaped', async () => {
    shell = installFakeShell(() => '{}');
    const { requests } = fixedRequests();
    await requests.musicBrowse('VLOLAK5uy_abc', 'ggMCCAI%3D', false);
    await requests.musicSearch('Motörhead "live" \\ 東京', 'song');
    expect(shell.calls[0].body.startsWith('{"browseId":"VLOLAK5uy_abc","params":"ggMCCAI%3D","isAudioOnly":true,')).toBe(true);
    expect(shell.calls[1].body.startsWith('{"query":"Motörhead \\"live\\" \\\\ 東京","params"')).toBe(true);
  });

  it('fails an empty search at once without sending', async () => {
    shell = installFakeShell(() => '{}');
    await expect(fixedRequests().requests.musicSearch('', 'song')).rejects.toThrow(
      'Der Suchbegriff muss zwischen 1 und 160 Zeichen lang sein.',
    );
    expect(shell.calls).toHaveLength(0);
  });
});

describe('the shared session', () => {
  it('is created once for three searches started together, all carrying its visitor data and user agent', async () => {
    shell = installFakeShell(() => '{}');
    let creations = 0;
    const getSession = makeSessionSlot(async () => {
      creations += 1;
      await new Promise((resolve) => setTimeout(resolve, 5));
      return createInnerTubeSession();
    });
    const requests = makeInnerTubeRequests(getSession, sendInnerTubeRequest);
    await Promise.all([
      requests.musicSearch('a', 'song'),
      requests.musicSearch('a', 'video'),
      requests.musicSearch('a', 'artist'),
    ]);
    expect(creations).toBe(1);
    const clients = shell.bodies().map((b) => (b.context as { client: Record<string, unknown> }).client);
    expect(new Set(clients.map((c) => c.visitorData)).size).toBe(1);
    expect(new Set(clients.map((c) => c.userAgent)).size).toBe(1);
    expect(SESSION_USER_AGENTS).toContain(clients[0].userAgent);
  });

  it('is emptied after a failed creation, passing the failure to every waiting caller', async () => {
    let attempts = 0;
    const getSession = makeSessionSlot(async () => {
      attempts += 1;
      if (attempts === 1) throw new Error('no clock');
      return { visitorData: 'second' } as InnerTubeSession;
    });
    const [a, b] = await Promise.allSettled([getSession(), getSession()]);
    expect(a).toMatchObject({ status: 'rejected', reason: { message: 'no clock' } });
    expect(b).toMatchObject({ status: 'rejected', reason: { message: 'no clock' } });
    expect(attempts).toBe(1);
    expect((await getSession()).visitorData).toBe('second');
    expect(await getSession()).toBe(await getSession());
    expect(attempts).toBe(2);
  });

  it('draws its user agent from the 26-entry table with the stated weights', () => {
    expect(SESSION_USER_AGENTS).toHaveLength(26);
    const counts = new Map<string, number>();
    for (const ua of SESSION_USER_AGENTS) counts.set(ua, (counts.get(ua) ?? 0) + 1);
    expect([...counts.values()]).toEqual([6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]);
    const env = { ...fixedEnvironment(), randomIndex: sequence([25, 0]) };
    expect(createInnerTubeSession(env).userAgent).toBe(SESSION_USER_AGENTS[25]);
  });

  it('makes visitor data of 32 characters that decodes to the id and the creation second', () => {
    const made = makeVisitorData(sequence([0, 1, 2, 3, 4, 5, 6, 7, 8, 62, 63]), FIXED_NOW_MS);
    expect(made).toHaveLength(32);
    expect(made.endsWith('%3D%3D')).toBe(true);
    const base64 = decodeURIComponent(made).replace(/-/g, '+').replace(/_/g, '/');
    const bytes = [...Buffer.from(base64, 'base64')];
    expect(bytes).toHaveLength(19);
    expect(bytes.slice(0, 2)).toEqual([0x0a, 0x0b]);
    expect(Buffer.from(bytes.slice(2, 13)).toString('latin1')).toBe('ABCDEFGHI-_');
    expect(bytes[13]).toBe(0x28);
    let seconds = 0;
    for (const [i, byte] of bytes.slice(14).entries()) seconds += (byte & 0x7f) * 2 ** (7 * i);
    expect(seconds).toBe(FIXED_NOW_MS / 1000);
  });

  it('makes fresh random visitor data from the system source', () => {
    const a = createInnerTubeSession();
    const b = createInnerTubeSession();
    expect(a.visitorData).toMatch(/^[A-Za-z0-9_-]{26}%3D%3D$/);
    expect(a.visitorData).not.toBe(b.visitorData);
    expect(Number.isInteger(a.utcOffsetMinutes)).toBe(true);
    expect(a.timeZone).not.toBe('');
  });
});

describe('transport failures', () => {
  it('passes a failure text of the shell command on word for word', async () => {
    shell = installFakeShell(() => {
      throw new Error('Der Suchbegriff muss zwischen 1 und 160 Zeichen lang sein.');
    });
    await expect(fixedRequests().requests.musicSearch('  ', 'song')).rejects.toThrow(
      /^Der Suchbegriff muss zwischen 1 und 160 Zeichen lang sein\.$/,
    );
  });

  it('reports the unanswered-search text when there is no desktop shell', async () => {
    await expect(fixedRequests().requests.musicSearch('abc', 'song')).rejects.toThrow(NO_SHELL_MESSAGE);
    expect(NO_SHELL_MESSAGE).toBe('YouTube Music hat die Suche gerade nicht beantwortet.');
  });

  it('fails with the JSON reader\u2019s message when the answer is not JSON', async () => {
    shell = installFakeShell(() => '<html>');
    let readerMessage = '';
    try {
      JSON.parse('<html>');
    } catch (error) {
      readerMessage = (error as Error).message;
    }
    await expect(fixedRequests().requests.musicSearch('abc', 'song')).rejects.toThrow(readerMessage);
  });
});

describe('navigate-action follow-ups', () => {
  const navigateTo = (endpoint: unknown) => JSON.stringify({ onResponseReceivedActions: [{ navigateAction: { endpoint } }] });

  it('follows a browse endpoint with the base identity and returns the final answer', async () => {
    shell = installFakeShell((call) => {
      const body = JSON.parse(call.body);
      if (body.browseId === 'VLOLAK5uy_first') {
        return navigateTo({ clickTrackingParams: 'x', browseEndpoint: { browseId: 'VLOLAK5uy_second', params: '', query: 'q' } });
      }
      if (body.browseId === 'VLOLAK5uy_second') return navigateTo({ searchEndpoint: { query: 'beatles', params: 'p1' } });
      return '{"final":true}';
    });
    const answer = await fixedRequests().requests.musicBrowse('VLOLAK5uy_first', 'ggMCCAI%3D', true);
    expect(answer).toEqual({ final: true });
    expect(shell.calls.map((c) => [c.browse, c.clientName, c.clientVersion])).toEqual([
      [true, '67', '1.20250219.01.00'],
      [true, '1', '2.20260623.01.00'],
      [false, '1', '2.20260623.01.00'],
    ]);
    expect(shell.calls[1].body).toBe(
      '{"browseId":"VLOLAK5uy_second","query":"q","context":' + expectedContext('WEB', '2.20260623.01.00') + '}',
    );
    expect(shell.calls[2].body).toBe(
      '{"query":"beatles","params":"p1","context":' + expectedContext('WEB', '2.20260623.01.00') + '}',
    );
  });

  it('does not follow when not asked to', async () => {
    shell = installFakeShell(() => navigateTo({ browseEndpoint: { browseId: 'VLOLAK5uy_x' } }));
    await fixedRequests().requests.musicBrowse('UCcSL2nYSJp_IgdzH0xBBdcg', undefined, false);
    expect(shell.calls).toHaveLength(1);
  });

  it.each([
    ['a watch endpoint', { watchEndpoint: { videoId: 'abcdefghijk' } }],
    ['no endpoint', undefined],
  ])('refuses a follow-up naming %s without sending it', async (_name, endpoint) => {
    shell = installFakeShell(() => navigateTo(endpoint));
    await expect(fixedRequests().requests.musicBrowse('VLOLAK5uy_x', undefined, true)).rejects.toThrow(
      UNEXPECTED_REQUEST_MESSAGE,
    );
    expect(UNEXPECTED_REQUEST_MESSAGE).toBe('Unerwartete Anfrage der YouTube-Music-Suche.');
    expect(shell.calls).toHaveLength(1);
  });

  it('gives up on an answer that keeps redirecting instead of asking forever', async () => {
    shell = installFakeShell(() => navigateTo({ browseEndpoint: { browseId: 'VLOLAK5uy_loop' } }));
    await expect(fixedRequests().requests.musicBrowse('VLOLAK5uy_loop', undefined, true)).rejects.toThrow(
      UNEXPECTED_REQUEST_MESSAGE,
    );
    expect(shell.calls).toHaveLength(1 + MAX_NAVIGATE_FOLLOW_UPS);
  });
});

