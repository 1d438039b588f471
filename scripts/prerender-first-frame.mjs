// Build step after `vite build`: renders the window's starting frame
// (ui/firstFrame.tsx) in Node, inside a jsdom window, once for each
// combination of the stored layout flags, and writes them into
// dist/index.html: each as an inert <template>, and right after the root
// element a small script that moves the one fitting this run's storage into
// the root before the first paint. The page script is fetched from the start
// (a module preload) but run only once that frame is on screen: run as soon
// as the page is parsed, as a module script is, it held the first paint back
// by its compile and React's whole first render (about 80 ms here). It then
// hydrates that frame: React adopts its elements, so nothing on screen is
// replaced and every element found there stays live.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { JSDOM } from 'jsdom';
import { build } from 'vite';

const ROOT_ELEMENT = '<div id="root"></div>';
const ENTRY_SCRIPT = /<script type="module" crossorigin src="([^"]+)"><\/script>/;
// The page script also starts without a frame, where the webview draws none
// (a window not shown yet gets no animation frames).
const ENTRY_WITHOUT_FRAME_MS = 250;
const indexPath = new URL('../dist/index.html', import.meta.url);

// Inside node_modules, so the server bundle resolves react and react-dom.
const outDir = mkdtempSync(join(new URL('../node_modules/', import.meta.url).pathname, '.first-frame-'));
try {
  await build({
    configFile: new URL('../vite.config.ts', import.meta.url).pathname,
    logLevel: 'warn',
    build: { ssr: 'firstFrame.tsx', outDir, emptyOutDir: true, copyPublicDir: false, minify: false },
  });

  // The components read storage and the window while they render, as they do
  // in the page; a fresh jsdom window gives them a first start's state, with
  // only the layout flags of each variant stored.
  const dom = new JSDOM(`<!doctype html><html><body>${ROOT_ELEMENT}</body></html>`, { url: 'http://localhost/', pretendToBeVisual: true });
  for (const name of ['window', 'document', 'navigator', 'location', 'localStorage', 'sessionStorage']) {
    Object.defineProperty(globalThis, name, { value: dom.window[name], configurable: true, writable: true });
  }

  const { renderFirstFrame, allFirstFrameVariants, firstFrameVariant, FIRST_FRAME_VALUES } = await import(
    pathToFileURL(join(outDir, 'firstFrame.js')).href
  );
  const templates = allFirstFrameVariants(FIRST_FRAME_VALUES).map(({ variant, stored }) => {
    dom.window.localStorage.clear();
    for (const [key, text] of Object.entries(stored)) dom.window.localStorage.setItem(key, text);
    return `<template data-first-frame="${variant}">${renderFirstFrame()}</template>`;
  });
  const values = JSON.stringify(FIRST_FRAME_VALUES.map(({ key, defaultValue }) => ({ key, defaultValue })));
  const chooser = `<script>(function () {
  var storage; try { storage = window.localStorage; } catch (error) {}
  var variant = (${firstFrameVariant.toString()})(storage, ${values});
  var frames = document.querySelectorAll('template[data-first-frame]');
  for (var i = 0; i < frames.length; i++) {
    if (frames[i].getAttribute('data-first-frame') === variant) document.getElementById('root').appendChild(frames[i].content);
    frames[i].remove();
  }
  var entry = document.querySelector('link[data-page-script]');
  var started = !entry;
  function start() {
    if (started) return;
    started = true;
    var script = document.createElement('script');
    script.type = 'module';
    script.crossOrigin = 'anonymous';
    script.src = entry.href;
    document.head.appendChild(script);
  }
  requestAnimationFrame(function () { setTimeout(start, 0); });
  setTimeout(start, ${ENTRY_WITHOUT_FRAME_MS});
})();</script>`;

  const html = readFileSync(indexPath, 'utf8');
  if (html.split(ROOT_ELEMENT).length !== 2) throw new Error(`dist/index.html must hold exactly one ${ROOT_ELEMENT}`);
  const entry = html.match(ENTRY_SCRIPT);
  if (!entry) throw new Error('dist/index.html must load its page script as one module script');
  const page = html
    .replace(entry[0], `<link rel="modulepreload" crossorigin href="${entry[1]}" data-page-script>`)
    .replace(ROOT_ELEMENT, `${templates.join('')}${ROOT_ELEMENT}${chooser}`);
  writeFileSync(indexPath, page);
  console.log(`first frame: ${templates.length} variants written into dist/index.html`);
  dom.window.close();
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
