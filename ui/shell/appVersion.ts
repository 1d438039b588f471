// The program's version as the shell knows it; null outside the desktop shell
// or when the shell does not answer.
import { desktopShell, type ShellBridge } from './bridge';

export async function programVersion(shell: ShellBridge | null = desktopShell()): Promise<string | null> {
  if (!shell) return null;
  try {
    const version = await shell.invoke<unknown>('app:version');
    return typeof version === 'string' && version !== '' ? version : null;
  } catch {
    return null;
  }
}
