// Reading conventions shared by every YouTube Music answer: element kinds,
// texts made of runs, browse links and thumbnail lists. Pure functions over
// parsed JSON; anything of an unexpected shape reads as absent.

export type Json = unknown;
export type JsonObject = Record<string, unknown>;

export function isObject(value: Json): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function member(value: Json, ...path: string[]): Json {
  let current = value;
  for (const key of path) {
    if (!isObject(current)) return undefined;
    current = current[key];
  }
  return current;
}

export function stringAt(value: Json, ...path: string[]): string | undefined {
  const found = member(value, ...path);
  return typeof found === 'string' ? found : undefined;
}

export function arrayAt(value: Json, ...path: string[]): Json[] {
  const found = member(value, ...path);
  return Array.isArray(found) ? found : [];
}

const kindCache = new Map<string, string>();

/**
 * The comparable form of an element's member name: first letter upper case,
 * every "Renderer" and "Model" removed, every "Radio" read as "Mix", so
 * `musicShelfRenderer`, `musicShelf` and `musicShelfModel` are one kind.
 */
export function normalizeKind(memberName: string): string {
  let kind = kindCache.get(memberName);
  if (kind === undefined) {
    kind = (memberName.charAt(0).toUpperCase() + memberName.slice(1))
      .replace(/Renderer|Model/g, '')
      .replace(/Radio/g, 'Mix');
    kindCache.set(memberName, kind);
  }
  return kind;
}

/** Promotions and ads: dropped unread wherever they occur. */
const DROPPED_KINDS: ReadonlySet<string> = new Set([
  'AdSlot',
  'DisplayAd',
  'SearchPyv',
  'MealbarPromo',
  'PrimetimePromo',
  'PromotedSparklesWeb',
  'CompactPromotedVideo',
  'BrandVideoShelf',
  'BrandVideoSingleton',
  'StatementBanner',
  'GuideSigninPromo',
  'AdsEngagementPanelContent',
  'MiniGameCardView',
  'GenAiFeedbackFormView',
]);

export interface Element {
  /** Normalised kind, e.g. "MusicShelf". */
  kind: string;
  data: Json;
}

/** An element is an object whose first member names its kind and holds its data. */
export function readElement(value: Json): Element | null {
  if (!isObject(value)) return null;
  for (const key in value) {
    return { kind: normalizeKind(key), data: value[key] };
  }
  return null;
}

export function isDroppedKind(kind: string): boolean {
  return DROPPED_KINDS.has(kind);
}

/** The elements of a list, without the dropped kinds and anything that is no element. */
export function elementsOf(list: Json): Element[] {
  if (!Array.isArray(list)) return [];
  const elements: Element[] = [];
  for (const value of list) {
    const element = readElement(value);
    if (element && !isDroppedKind(element.kind)) elements.push(element);
  }
  return elements;
}

/** Every element of the given kinds found anywhere inside `root`, in document order, up to `limit`. */
export function findElements(root: Json, kinds: ReadonlySet<string>, limit = Infinity): Element[] {
  const found: Element[] = [];
  const visit = (value: Json): void => {
    if (Array.isArray(value)) {
      for (const item of value) {
        if (found.length >= limit) return;
        visit(item);
      }
      return;
    }
    if (!isObject(value)) return;
    let first = true;
    for (const key in value) {
      if (found.length >= limit) return;
      const child = value[key];
      if (first) {
        first = false;
        const kind = normalizeKind(key);
        if (isDroppedKind(kind)) return;
        if (kinds.has(kind)) found.push({ kind, data: child });
      }
      if (typeof child === 'object' && child !== null) visit(child);
    }
  };
  visit(root);
  return found;
}

export interface Run {
  text: string;
  /** Browse id when the run links to a browse page. */
  browseId?: string;
  navigationEndpoint?: Json;
  emoji: boolean;
}

export interface Text {
  text: string;
  /** Present only when the text is made of runs. */
  runs?: Run[];
  raw: Json;
}

function readRun(value: Json): Run {
  const emoji = member(value, 'emoji');
  if (emoji !== undefined) {
    const shortcut = arrayAt(emoji, 'shortcuts')[0];
    const text =
      stringAt(emoji, 'emojiId') ?? (typeof shortcut === 'string' ? shortcut : undefined) ?? stringAt(value, 'text') ?? '';
    return { text, emoji: true };
  }
  const navigationEndpoint = member(value, 'navigationEndpoint');
  const run: Run = { text: stringAt(value, 'text') ?? '', emoji: false, navigationEndpoint };
  if (member(navigationEndpoint, 'browseEndpoint') !== undefined) {
    run.browseId = stringAt(navigationEndpoint, 'browseEndpoint', 'browseId') ?? '';
  }
  return run;
}

/** A text holds `simpleText` or `runs`; a missing text, or one that yields nothing, is empty. */
export function readText(value: Json): Text {
  const simple = stringAt(value, 'simpleText');
  if (simple !== undefined) return { text: simple, raw: value };
  const rawRuns = member(value, 'runs');
  if (Array.isArray(rawRuns)) {
    const runs = rawRuns.map(readRun);
    return { text: runs.map((run) => run.text).join(''), runs, raw: value };
  }
  return { text: '', raw: value };
}

export interface Thumbnail {
  url: string;
  width: number;
  height: number;
}

/**
 * A thumbnail object's `thumbnails` (or `sources`), widest first; equal
 * widths keep their given order.
 */
export function readThumbnails(thumbnailObject: Json): Thumbnail[] {
  const list = Array.isArray(member(thumbnailObject, 'thumbnails'))
    ? arrayAt(thumbnailObject, 'thumbnails')
    : arrayAt(thumbnailObject, 'sources');
  const thumbnails: Thumbnail[] = [];
  for (const item of list) {
    const url = stringAt(item, 'url');
    if (url === undefined) continue;
    const width = member(item, 'width');
    const height = member(item, 'height');
    thumbnails.push({ url, width: typeof width === 'number' ? width : 0, height: typeof height === 'number' ? height : 0 });
  }
  return thumbnails.sort((a, b) => b.width - a.width);
}

export function widestUrl(thumbnails: Thumbnail[]): string | undefined {
  return thumbnails[0]?.url;
}

export function narrowestUrl(thumbnails: Thumbnail[]): string | undefined {
  return thumbnails[thumbnails.length - 1]?.url;
}
