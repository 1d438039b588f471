import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { canvasFontProbe, FONT_FAMILIES, GENERIC_FAMILY, installedFontStack } from './fontStack';

describe('installedFontStack', () => {
  it('lists the same families, in the same order, as the stylesheet', () => {
    const tokens = readFileSync(new URL('./styles/tokens.css', import.meta.url), 'utf8');
    const declared = /--font:\s*([^;]+);/.exec(tokens)?.[1];
    expect(declared).toBe([...FONT_FAMILIES, GENERIC_FAMILY].join(', '));
  });

  it.each([
    ['no family installed', [], 'sans-serif'],
    ['every family installed', [...FONT_FAMILIES], [...FONT_FAMILIES, 'sans-serif'].join(', ')],
    ['only later families', ["'Segoe UI'", 'Roboto'], "'Segoe UI', Roboto, sans-serif"],
    ['the system keyword only', ['-apple-system'], '-apple-system, sans-serif'],
  ])('keeps the installed ones in their order: %s', (_, installed: readonly string[], expected) => {
    expect(installedFontStack((family) => installed.includes(family))).toBe(expected);
  });
});

// A document whose canvas has no 2D context (as under jsdom) keeps every
// family rather than guessing.
describe('canvasFontProbe without a canvas', () => {
  it('keeps every family', () => {
    const doc = { createElement: () => ({ getContext: () => null }) } as unknown as Document;
    const isInstalled = canvasFontProbe(doc);
    expect(FONT_FAMILIES.every((family) => isInstalled(family))).toBe(true);
  });
});
