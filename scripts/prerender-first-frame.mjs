// Build step after `vite build`: renders the window's starting frame
// (ui/firstFrame.tsx) in Node, inside a jsdom window, once for each
// combination of the stored layout flags, and writes them into
// dist/index.html: each as an inert <template>, and right after the root
// element a small script that moves the one fitting this run's storage into
// the root before the first paint. The page script, which runs as soon as the
// page is parsed, then hydrates that frame: React adopts its elements, so
// nothing on screen is replaced and every element found there stays live.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { JSDOM } from 'jsdom';
import { build } from 'vite';

const ROOT_ELEMENT = '<div id="root"></div>';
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
})();</script>`;

  const html = readFileSync(indexPath, 'utf8');
  if (html.split(ROOT_ELEMENT).length !== 2) throw new Error(`dist/index.html must hold exactly one ${ROOT_ELEMENT}`);
  writeFileSync(indexPath, html.replace(ROOT_ELEMENT, `${templates.join('')}${ROOT_ELEMENT}${chooser}`));
  console.log(`first frame: ${templates.length} variants written into dist/index.html`);
  dom.window.close();
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
