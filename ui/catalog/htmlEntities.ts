// Character references in catalogue texts, decoded as the HTML parser decodes
// the text of a <textarea>: named (with the legacy forms without ";"),
// decimal and hexadecimal references, the numeric remaps of the standard, and
// nothing else. The result is plain text; markup in it is never interpreted.
import { decodeHTML, DecodingMode } from 'entities/decode';

export function decodeHtmlEntities(text: string): string {
  // The parser's input preprocessing turns CR LF and lone CR into LF; the
  // RCDATA state turns a NUL character into U+FFFD.
  const normalized = text.replace(/\r\n?/g, '\n').replace(/\0/g, '\uFFFD');
  return decodeHTML(normalized, DecodingMode.Legacy);
}
