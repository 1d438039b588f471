// Linear-time scanning helpers for the lyrics title rules. Titles come from
// catalogue answers and file tags, so they may hold anything: patterns such as
// /\s+-\s+/ retry from every space of a long run and cost time quadratic in the
// run's length. Each helper here looks at every character a bounded number of
// times: the tables are built in one pass from the right, and each scan jumps
// past what it has looked at.

/** The characters JavaScript's \s stands for, one UTF-16 unit each. */
const WHITE_SPACE = /^\s$/;

export function isWhiteSpace(char: string | undefined): boolean {
  return char !== undefined && WHITE_SPACE.test(char);
}

/** nextNonSpace[i]: the first index ≥ i that holds no white space (text.length when none); one pass. */
export function nextNonSpaceTable(text: string): Int32Array {
  const table = new Int32Array(text.length + 1);
  table[text.length] = text.length;
  for (let i = text.length - 1; i >= 0; i -= 1) table[i] = isWhiteSpace(text[i]) ? table[i + 1] : i;
  return table;
}

/** nextOf[i]: the first index ≥ i holding one of `chars` (text.length when none); one pass. */
export function nextOfTable(text: string, chars: string): Int32Array {
  const table = new Int32Array(text.length + 1);
  table[text.length] = text.length;
  for (let i = text.length - 1; i >= 0; i -= 1) table[i] = chars.includes(text[i]) ? i : table[i + 1];
  return table;
}

export interface Span {
  start: number;
  /** Exclusive. */
  end: number;
}

/**
 * The matches of "\s+[seps]\s+" from left to right, without overlap, as a
 * global search with that pattern finds them (each one takes the whole run
 * of white space on both sides).
 */
export function separatorSpans(text: string, separatorChars: string, nextNonSpace = nextNonSpaceTable(text)): Span[] {
  const spans: Span[] = [];
  let i = 0;
  while (i < text.length) {
    if (!isWhiteSpace(text[i])) {
      i += 1;
      continue;
    }
    // Every start inside this run reaches the same first non-space k.
    const k = nextNonSpace[i];
    if (k < text.length && separatorChars.includes(text[k]) && isWhiteSpace(text[k + 1])) {
      const end = nextNonSpace[k + 1];
      spans.push({ start: i, end });
      i = end;
    } else {
      i = k + 1;
    }
  }
  return spans;
}

/** The pieces of the text between the separator spans, as String.prototype.split with that pattern gives them. */
export function splitAtSeparators(text: string, separatorChars: string): string[] {
  const parts: string[] = [];
  let from = 0;
  for (const span of separatorSpans(text, separatorChars)) {
    parts.push(text.slice(from, span.start));
    from = span.end;
  }
  parts.push(text.slice(from));
  return parts;
}

/**
 * closingAt[k] for an opening bracket at k: the index of its closing bracket
 * when none of the same kind comes between (as "\([^()]*\)" and
 * "\[[^\[\]]*\]" demand), else -1; -1 for every other index.
 */
export function innermostGroupEnds(text: string): Int32Array {
  const closingAt = new Int32Array(text.length).fill(-1);
  const nextRound = nextOfTable(text, '()');
  const nextSquare = nextOfTable(text, '[]');
  for (let k = 0; k < text.length; k += 1) {
    const table = text[k] === '(' ? nextRound : text[k] === '[' ? nextSquare : null;
    if (!table) continue;
    const j = table[k + 1];
    if (j < text.length && text[j] === (text[k] === '(' ? ')' : ']')) closingAt[k] = j;
  }
  return closingAt;
}
