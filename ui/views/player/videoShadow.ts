// The large video's deep shadow, drawn once as a picture around its box.
//
// Where the webview composites nothing, every video frame repaints the
// video's rectangle and everything painted under it. A CSS box-shadow with a
// blur of 60 pixels is blurred again for each of those repaints; with a video
// at 30 frames a second that alone cost about 40 % of a core. The same shadow
// drawn once on a canvas and laid around the box as a nine-part border image
// (outside the box, its middle left empty) costs a copy of a few pixels per
// frame, and looks the same: canvas and CSS shadows share their blur (a
// Gaussian of half the blur radius).

export type ShadowLayer = { x: number; y: number; blur: number; color: string };
export type Sides = { top: number; right: number; bottom: number; left: number };

/** Where the box and its shadow lie in the picture, in CSS pixels. */
export type ShadowRing = {
  /** How far the shadow reaches beyond each side of the box. */
  outset: Sides;
  /** How far into the box, from each side, the shadow still varies along that side (its corners). */
  inset: Sides;
  box: { left: number; top: number; width: number; height: number };
  width: number;
  height: number;
};

const LENGTH = /^(-?\d+(?:\.\d+)?)(px)?$/;

/**
 * Reads a shadow list as the tokens write it ("0 24px 60px #000000a6, …"):
 * offsets and blur in pixels, then a colour. Anything else (a spread, an
 * inset shadow, other units) gives null, and the box keeps its CSS shadow.
 */
export function parseShadowLayers(value: string): ShadowLayer[] | null {
  const layers = value.split(',').map((layer) => layer.trim().split(/\s+/));
  if (!value.trim() || layers.some((parts) => parts.length !== 4)) return null;
  const parsed: ShadowLayer[] = [];
  for (const parts of layers) {
    const numbers = parts.slice(0, 3).map((part) => LENGTH.exec(part));
    if (numbers.some((match) => !match || (match[2] === undefined && Number(match[1]) !== 0))) return null;
    const [x, y, blur] = numbers.map((match) => Number(match![1]));
    if (blur < 0) return null;
    parsed.push({ x, y, blur, color: parts[3] });
  }
  return parsed;
}

/**
 * How far a layer's blur reaches: three standard deviations (half the blur
 * radius each) past the shadow's edge, where it is below 0.2 % of its colour.
 */
const reachOf = (layer: ShadowLayer) => Math.ceil(layer.blur * 1.5);

/**
 * How far a corner shapes the shadow along the side next to it: two standard
 * deviations, past which the difference is about 1 % of the colour. Three
 * would make the ring's corner parts longer than the smallest video box (160
 * pixels high) allows, and the webview would shrink the whole ring to fit.
 */
const cornerReachOf = (layer: ShadowLayer) => Math.ceil(layer.blur);

const widest = (values: number[], least: number) => Math.max(least, ...values.map((value) => Math.ceil(value)));

/**
 * The picture's layout for `layers` around a box with corners of `radius`:
 * each side's outset is the farthest any layer reaches past it, and its inset
 * the part of the box along which the shadow is still shaped by a corner, so
 * the picture's middle stretches to any box without changing the shadow.
 */
export function shadowRing(layers: ShadowLayer[], radius: number): ShadowRing {
  const outset: Sides = {
    top: widest(layers.map((layer) => reachOf(layer) - layer.y), 0),
    right: widest(layers.map((layer) => reachOf(layer) + layer.x), 0),
    bottom: widest(layers.map((layer) => reachOf(layer) + layer.y), 0),
    left: widest(layers.map((layer) => reachOf(layer) - layer.x), 0),
  };
  const inset: Sides = {
    top: widest(layers.map((layer) => cornerReachOf(layer) + radius + layer.y), radius),
    right: widest(layers.map((layer) => cornerReachOf(layer) + radius - layer.x), radius),
    bottom: widest(layers.map((layer) => cornerReachOf(layer) + radius - layer.y), radius),
    left: widest(layers.map((layer) => cornerReachOf(layer) + radius + layer.x), radius),
  };
  // Two pixels of stretchable middle between the corner parts.
  const box = { left: outset.left, top: outset.top, width: inset.left + inset.right + 2, height: inset.top + inset.bottom + 2 };
  return { outset, inset, box, width: outset.left + box.width + outset.right, height: outset.top + box.height + outset.bottom };
}

const sidesText = (sides: Sides, unit: string, scale = 1) =>
  [sides.top, sides.right, sides.bottom, sides.left].map((value) => `${value * scale}${unit}`).join(' ');

/** The `border-image` value that lays the ring's picture at `url` (drawn at `scale`) around the box. */
export function ringBorderImage(ring: ShadowRing, url: string, scale: number): string {
  const part: Sides = {
    top: ring.outset.top + ring.inset.top,
    right: ring.outset.right + ring.inset.right,
    bottom: ring.outset.bottom + ring.inset.bottom,
    left: ring.outset.left + ring.inset.left,
  };
  return `url("${url}") ${sidesText(part, '', scale)} / ${sidesText(part, 'px')} / ${sidesText(ring.outset, 'px')} stretch`;
}

function roundedBox(context: CanvasRenderingContext2D, left: number, top: number, width: number, height: number, radius: number): void {
  const right = left + width;
  const bottom = top + height;
  context.beginPath();
  context.moveTo(left + radius, top);
  context.arcTo(right, top, right, bottom, radius);
  context.arcTo(right, bottom, left, bottom, radius);
  context.arcTo(left, bottom, left, top, radius);
  context.arcTo(left, top, right, top, radius);
  context.closePath();
}

/**
 * Draws the ring at `scale` device pixels per CSS pixel: each layer's shadow
 * of the rounded box, the box itself kept off the canvas so only its shadow
 * lands, then the box's own area cleared, as a CSS shadow shows nothing
 * under its box.
 */
export function drawShadowRing(context: CanvasRenderingContext2D, ring: ShadowRing, layers: ShadowLayer[], radius: number, scale: number): void {
  const { box } = ring;
  const away = (ring.width + ring.height) * scale * 2;
  context.clearRect(0, 0, ring.width * scale, ring.height * scale);
  for (const layer of layers) {
    context.save();
    context.shadowColor = layer.color;
    context.shadowBlur = layer.blur * scale;
    context.shadowOffsetX = layer.x * scale + away;
    context.shadowOffsetY = layer.y * scale;
    context.fillStyle = '#000';
    roundedBox(context, box.left * scale - away, box.top * scale, box.width * scale, box.height * scale, radius * scale);
    context.fill();
    context.restore();
  }
  context.save();
  context.globalCompositeOperation = 'destination-out';
  roundedBox(context, box.left * scale, box.top * scale, box.width * scale, box.height * scale, radius * scale);
  context.fill();
  context.restore();
}

/**
 * Gives `.video.full` its shadow as a drawn ring, from the tokens
 * `--shadow-deep` and `--video-full-radius`. Where the page has no canvas or
 * the tokens take a form the ring does not draw, the CSS shadow stays.
 */
export async function applyVideoShadowRing(doc: Document): Promise<void> {
  const view = doc.defaultView;
  if (!view) return;
  const tokens = view.getComputedStyle(doc.documentElement);
  const layers = parseShadowLayers(tokens.getPropertyValue('--shadow-deep'));
  const radius = LENGTH.exec(tokens.getPropertyValue('--video-full-radius').trim());
  if (!layers || !radius) return;
  const cornerRadius = Number(radius[1]);
  const ring = shadowRing(layers, cornerRadius);
  const scale = Math.max(1, Math.ceil(view.devicePixelRatio || 1));
  const canvas = doc.createElement('canvas');
  canvas.width = ring.width * scale;
  canvas.height = ring.height * scale;
  const context = canvas.getContext('2d');
  if (!context) return;
  drawShadowRing(context, ring, layers, cornerRadius, scale);
  const picture = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!picture) return;
  const style = doc.createElement('style');
  style.dataset.videoShadow = '';
  style.textContent = `.video.full { box-shadow: none; border-image: ${ringBorderImage(ring, URL.createObjectURL(picture), scale)}; }`;
  doc.head.append(style);
}
