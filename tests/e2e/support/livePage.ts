// When the program's page is live: React has committed its tree into the
// root. The starting frame built into index.html shows the same elements
// before that, drawn but without handlers; while React is still adopting
// them they already carry its keys, so those keys alone do not tell. The
// root's committed tree does: empty until the first commit.
import type { Page } from 'playwright-core';

/** A function body for WebDriver's executeScript: true once the page is live (or is not the program's page). */
export const LIVE_PAGE_SCRIPT = `const root = document.getElementById('root');
  if (!root) return document.readyState === 'complete';
  const key = Object.keys(root).find((name) => name.startsWith('__reactContainer'));
  if (key === undefined) return false;
  return root[key].stateNode.current.child !== null && root.querySelector('.app') !== null;`;

/** The same test as a function to run in a page (Playwright's waitForFunction). */
export function pageIsLive(): boolean {
  const root = document.getElementById('root');
  if (!root) return document.readyState === 'complete';
  const key = Object.keys(root).find((name) => name.startsWith('__reactContainer'));
  if (key === undefined) return false;
  const fiber = (root as unknown as Record<string, { stateNode: { current: { child: unknown } } }>)[key];
  return fiber.stateNode.current.child !== null && root.querySelector('.app') !== null;
}

/**
 * Opens the program's page and waits until it is live. The starting frame
 * is drawn before the page script runs (which starts after that frame, so
 * after the page's load event); a test that acts earlier acts on a frame
 * without handlers.
 */
export async function gotoLivePage(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await page.waitForFunction(pageIsLive);
}

/** Reloads the program's page and waits until it is live again. */
export async function reloadLivePage(page: Page): Promise<void> {
  await page.reload();
  await page.waitForFunction(pageIsLive);
}
