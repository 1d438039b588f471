import { elementsOf, isDroppedKind, member, readElement, type Element, type Json } from './readMusicElements';
import { readListItems, type MusicListItem } from './readMusicListItem';

// Reads the answer of a music search down to its shelves of list entries.
// Failure is a normal outcome for an answer of unexpected shape, so it is
// returned as a value carrying the message the search fails with.

export type ReadResult<T> = { ok: true; value: T } | { ok: false; error: string };

export interface MusicShelf {
  entries: MusicListItem[];
}

const cannotCast = (kind: string, accepted: string) => `Cannot cast ${kind} to one of ${accepted}`;

const SHELF_KINDS = ['MusicShelf', 'MusicCardShelf', 'ItemSection'];
const NOT_SECTION_LIST_KINDS = new Set(['MusicQueue', 'RichGrid', 'Message']);

/** The element, null when the value is no element, undefined when it is of a dropped kind. */
function keptElement(value: Json): Element | null | undefined {
  const element = readElement(value);
  return element && isDroppedKind(element.kind) ? undefined : element;
}

export function readMusicSearchAnswer(answer: Json): ReadResult<MusicShelf[]> {
  const contents = member(answer, 'contents');
  const results = keptElement(contents);
  if (contents === undefined || results === undefined) {
    return { ok: false, error: 'Response did not contain any contents.' };
  }
  if (results?.kind !== 'TabbedSearchResults') {
    return { ok: false, error: cannotCast(results?.kind ?? '', 'TabbedSearchResults') };
  }

  const tab = elementsOf(member(results.data, 'tabs')).find(
    (element) => element.kind === 'Tab' && member(element.data, 'selected') === true,
  );
  if (!tab) return { ok: false, error: 'Could not find target tab.' };

  const content = keptElement(member(tab.data, 'content'));
  if (!content || (content.kind !== 'SectionList' && !NOT_SECTION_LIST_KINDS.has(content.kind))) {
    return { ok: false, error: 'Target tab did not have any content.' };
  }
  if (content.kind !== 'SectionList') return { ok: false, error: cannotCast(content.kind, 'SectionList') };

  const rawHeader = member(content.data, 'header');
  const header = keptElement(rawHeader);
  if (rawHeader !== undefined && header !== undefined && header?.kind !== 'ChipCloud') {
    return { ok: false, error: cannotCast(header?.kind ?? '', 'ChipCloud') };
  }

  const shelves: MusicShelf[] = [];
  for (const section of elementsOf(member(content.data, 'contents'))) {
    if (!SHELF_KINDS.includes(section.kind)) {
      return { ok: false, error: `Expected node of any type ${SHELF_KINDS.join(', ')}, got ${section.kind}` };
    }
    if (section.kind === 'MusicShelf') shelves.push({ entries: readListItems(member(section.data, 'contents')) });
  }
  return { ok: true, value: shelves };
}
