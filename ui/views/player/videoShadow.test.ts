import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { parseShadowLayers, ringBorderImage, shadowRing } from './videoShadow';

const tokens = readFileSync(path.join(__dirname, '../styles/tokens.css'), 'utf8');
const token = (name: string) => new RegExp(`${name}:\\s*([^;]+);`).exec(tokens)![1];

describe('parseShadowLayers', () => {
  it.each([
    ['0 24px 60px #000000a6, 0 6px 18px #00000066', [{ x: 0, y: 24, blur: 60, color: '#000000a6' }, { x: 0, y: 6, blur: 18, color: '#00000066' }]],
    ['  -4px 2.5px 0 rgb(0,0,0)  ', null], // a colour with commas is not the tokens' form
    ['-4px 2.5px 0 #000', [{ x: -4, y: 2.5, blur: 0, color: '#000' }]],
    ['0 10px 28px 4px #000', null], // spread
    ['inset 0 10px 28px #000', null],
    ['0 10px 28px', null], // no colour
    ['0 1em 28px #000', null],
    ['0 10 28px #000', null], // a length without unit
    ['0 10px -28px #000', null],
    ['', null],
    ['none', null],
  ])('%j', (value, expected) => {
    expect(parseShadowLayers(value)).toEqual(expected);
  });
});

describe('shadowRing for the deep shadow of the tokens', () => {
  const layers = parseShadowLayers(token('--shadow-deep'))!;
  const radius = parseFloat(token('--video-full-radius'));
  const ring = shadowRing(layers, radius);

  it('reaches three standard deviations past the box on each side, the drop taken into account', () => {
    expect(ring.outset).toEqual({ top: 66, right: 90, bottom: 114, left: 90 });
  });

  it('keeps its corner parts within the smallest large video (284 by 160), so the webview never shrinks the ring to fit', () => {
    // The webview scales every part down once two opposite parts are longer
    // than the box and its outsets; the ring would then leave a gap at the box.
    const smallest = { width: 284, height: 160 };
    expect(ring.inset.top + ring.inset.bottom).toBeLessThanOrEqual(smallest.height);
    expect(ring.inset.left + ring.inset.right).toBeLessThanOrEqual(smallest.width);
    expect(Math.min(...Object.values(ring.inset))).toBeGreaterThanOrEqual(radius);
  });

  it('lays the box inside the picture with the outsets around it', () => {
    expect(ring.box.left).toBe(ring.outset.left);
    expect(ring.box.top).toBe(ring.outset.top);
    expect(ring.width).toBe(ring.outset.left + ring.box.width + ring.outset.right);
    expect(ring.height).toBe(ring.outset.top + ring.box.height + ring.outset.bottom);
    expect(ring.box.width).toBeGreaterThan(ring.inset.left + ring.inset.right);
    expect(ring.box.height).toBeGreaterThan(ring.inset.top + ring.inset.bottom);
  });

  it('writes slices in the picture\'s pixels and widths and outsets in CSS pixels', () => {
    const part = { top: 66 + ring.inset.top, right: 90 + ring.inset.right, bottom: 114 + ring.inset.bottom, left: 90 + ring.inset.left };
    expect(ringBorderImage(ring, 'blob:x', 2)).toBe(
      `url("blob:x") ${part.top * 2} ${part.right * 2} ${part.bottom * 2} ${part.left * 2} / ` +
        `${part.top}px ${part.right}px ${part.bottom}px ${part.left}px / 66px 90px 114px 90px stretch`,
    );
  });
});

it('shifts a sideways shadow\'s reach to the side it falls on', () => {
  const ring = shadowRing([{ x: 10, y: 0, blur: 20, color: '#000' }], 4);
  expect(ring.outset).toEqual({ top: 30, right: 40, bottom: 30, left: 20 });
  expect(ring.inset.left).toBeGreaterThan(ring.inset.right);
});
