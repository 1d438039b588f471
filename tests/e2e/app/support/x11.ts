// Looks at and acts on X11 windows of the private desktop.
import path from 'node:path';

import { systemPython, type Desktop } from './desktop';

export interface WindowState {
  id: string;
  width: number;
  height: number;
  /** "IsViewable" when shown, "IsUnMapped" when hidden. */
  mapState: string;
}

/** Top-level windows of a process with exactly this title (shown or hidden). */
export async function windowsOf(desktop: Desktop, pid: number, title: string): Promise<string[]> {
  try {
    const out = await desktop.exec('xdotool', ['search', '--all', '--pid', String(pid), '--name', `^${title}$`]);
    return out.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

export async function windowState(desktop: Desktop, id: string): Promise<WindowState> {
  const out = await desktop.exec('xwininfo', ['-id', id]);
  const field = (name: string) => {
    const match = new RegExp(`${name}:\\s*(\\S+)`).exec(out);
    if (!match) throw new Error(`xwininfo gave no ${name}: ${out}`);
    return match[1];
  };
  return { id, width: Number(field('Width')), height: Number(field('Height')), mapState: field('Map State') };
}

/** Sends WM_DELETE_WINDOW, as a window manager's close button does. */
export async function requestClose(desktop: Desktop, id: string): Promise<void> {
  await desktop.exec(systemPython, [path.join(__dirname, 'x11_close_window.py'), id]);
}
