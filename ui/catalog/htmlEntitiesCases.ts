// Texts with character references and what the HTML parser makes of them in
// the text of a <textarea>. Shared by the unit test and the check against
// Chromium's own parser.
export const HTML_ENTITY_CASES: [name: string, input: string, decoded: string][] = [
  ['ampersand and apostrophe', 'Tom &amp; Jerry&#39;s Song', "Tom & Jerry's Song"],
  ['named references', '&lt;3 &gt; &quot;x&quot; &eacute;t&eacute; &hellip; &nbsp;|', '<3 > "x" été … \u00a0|'],
  ['a two-code-point reference', '&NotEqualTilde;', '\u2242\u0338'],
  ['names are case-sensitive', '&AMP; &Amp;', '& &Amp;'],
  ['decimal', '&#65;&#0065;&#8364;', 'AA€'],
  ['hexadecimal in both cases', '&#x41;&#X42;&#x20AC;&#x1F600;', 'AB€😀'],
  ['legacy names without semicolon', '&amp &lt &copy2026 &eacutex', '& < ©2026 éx'],
  ['a legacy prefix of a longer name', '&notit; &notin;', '¬it; ∉'],
  ['a non-legacy name without semicolon', '&hellip &apos', '&hellip &apos'],
  ['an unknown name', '&foo; &amp;foo;', '&foo; &foo;'],
  ['numbers without semicolon', '&#65B &#x41g', 'AB Ag'],
  ['NUL', '&#0;', '\uFFFD'],
  ['surrogates', '&#xD800;&#55296;&#xDFFF;', '\uFFFD\uFFFD\uFFFD'],
  ['beyond U+10FFFF', '&#x110000;&#1114112;&#99999999999999999;', '\uFFFD\uFFFD\uFFFD'],
  ['C1 remaps', '&#128;&#x80;&#150;&#x9F;&#129;', '€€–Ÿ\u0081'],
  ['noncharacters and controls kept', '&#xFFFF;&#1;&#x7F;', '\uFFFF\u0001\u007F'],
  ['references without digits', '&#; &#x; &#xg; &;', '&#; &#x; &#xg; &;'],
  ['a lone ampersand', 'Rock & Roll &', 'Rock & Roll &'],
  ['line breaks', 'a\r\nb\rc\nd', 'a\nb\nc\nd'],
  ['a raw NUL character', 'a\0b', 'a\uFFFDb'],
  ['markup stays text', '<img src=x onerror="window.__pwned=1">&lt;b&gt;', '<img src=x onerror="window.__pwned=1"><b>'],
  ['an end tag stays text', 'a</textarea><script>window.__pwned=1</script>', 'a</textarea><script>window.__pwned=1</script>'],
  ['a comment stays text', '<!-- x --> &amp;', '<!-- x --> &'],
  ['a reference right before markup', '&amp<b>&#65<i>', '&<b>A<i>'],
];
