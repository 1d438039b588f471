// Reads and clicks a program's tray menu over D-Bus, as a tray host does.
import path from 'node:path';

import { fakesDir, systemPython, type Desktop, type TrayRegistration } from './desktop';

export interface TrayDescription {
  title: string;
  status: string;
  iconName: string;
  items: { id: number; label: string; enabled: boolean }[];
}

const client = path.join(fakesDir, 'tray_menu_client.py');

export async function describeTray(desktop: Desktop, item: TrayRegistration): Promise<TrayDescription> {
  return JSON.parse(await desktop.exec(systemPython, [client, 'describe', item.service, item.path]));
}

/** Sends the dbusmenu "clicked" event for the item with this label. */
export async function clickTrayItem(desktop: Desktop, item: TrayRegistration, label: string): Promise<void> {
  await desktop.exec(systemPython, [client, 'click', item.service, item.path, label]);
}
