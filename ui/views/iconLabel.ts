// An icon-only button names itself once: the same German words serve
// assistive technology and, as the tooltip, the pointer.
export function iconLabel(text: string): { 'aria-label': string; title: string } {
  return { 'aria-label': text, title: text };
}
