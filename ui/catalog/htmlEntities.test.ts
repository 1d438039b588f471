// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { decodeHtmlEntities } from './htmlEntities';
import { HTML_ENTITY_CASES as cases } from './htmlEntitiesCases';

// The platform's own HTML parser decoding the same text inside a <textarea>.
// "<" cannot start a reference, so escaping it keeps "</textarea>" in the text
// from ending the element without changing how references around it decode;
// the leading "|" keeps the parser from dropping a line feed after the tag.
function decodedByParser(text: string): string {
  const doc = new DOMParser().parseFromString(`<textarea>|${text.replace(/</g, '&lt;')}</textarea>`, 'text/html');
  return doc.querySelector('textarea')!.textContent!.slice(1);
}

describe('decodeHtmlEntities', () => {
  it.each(cases)('%s', (_name, input, expected) => {
    expect(decodeHtmlEntities(input)).toBe(expected);
  });

  it.each(cases)('decodes %s as the platform parser does', (_name, input) => {
    expect(decodeHtmlEntities(input)).toBe(decodedByParser(input));
  });
});
