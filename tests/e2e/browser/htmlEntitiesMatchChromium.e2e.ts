// decodeHtmlEntities must decode exactly as a real HTML parser decodes the
// text of a <textarea>. jsdom shares its reference table with our decoder, so
// the independent judge here is Chromium.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { decodeHtmlEntities } from '../../../ui/catalog/htmlEntities';
import { HTML_ENTITY_CASES } from '../../../ui/catalog/htmlEntitiesCases';
import { launchBrowser, type BrowserSession } from '../support/browser';

let browser: BrowserSession;

beforeAll(async () => {
  browser = await launchBrowser('about:blank');
});
afterAll(async () => {
  await browser?.close();
});

function numericInputs(): string[] {
  const codePoints = [
    ...Array.from({ length: 0x200 }, (_, i) => i),
    0xd7ff, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xe000, 0xfdd0, 0xfffe, 0xffff, 0x10000, 0x1fffe, 0x10fffe, 0x10ffff,
    0x110000, 0x7fffffff, 0x100000000,
  ];
  return codePoints.flatMap((cp) => [`&#${cp};`, `&#x${cp.toString(16)};`, `&#X${cp.toString(16).toUpperCase()}z`]);
}

test('decodes every case, every edge code point and legacy form as Chromium does', async () => {
  const inputs = [
    ...HTML_ENTITY_CASES.map(([, input]) => input),
    ...numericInputs(),
    '&amp;&AMP;&amp&AMPx&lt&LT&gt&GT&quot&QUOT&nbsp&copy&COPY&reg&REG&shy&not&notin&notinva;&noti',
    '&aacute&Aacute&yuml&yuml;&szlig&uuml&Uuml&ouml&auml&euro&euro;&frac12&frac12x&sup2&times&divide',
    '&#x;&#;&#a;&#x0;&#00000000065;&#x0000041;&#-1;&# 65;&#x 41;',
  ];
  const page = await browser.context.newPage();
  const byChromium = await page.evaluate((texts) => {
    const parser = new DOMParser();
    return texts.map((text) => {
      // The leading "|" keeps the parser from dropping a line feed right
      // after the start tag; "<" is escaped so "</textarea>" stays text.
      const doc = parser.parseFromString(`<textarea>|${text.replace(/</g, '&lt;')}</textarea>`, 'text/html');
      return doc.querySelector('textarea')!.textContent!.slice(1);
    });
  }, inputs);
  const mismatches = inputs
    .map((input, i) => ({ input, ours: decodeHtmlEntities(input), chromium: byChromium[i] }))
    .filter((row) => row.ours !== row.chromium);
  expect(mismatches).toEqual([]);
});
