// The program's end as the page sees it: before it ends, the shell hides the
// window and sends QUITTING_EVENT; the page writes what it holds and answers
// with QUIT_READY_COMMAND. The shell waits a few seconds at most.
import { desktopShell, type ShellBridge, type Unlisten } from './bridge';

export const QUITTING_EVENT = 'kelo-quitting';
export const QUIT_READY_COMMAND = 'quit_ready';

/** Answers the shell's QUITTING_EVENT once `saveAll` settled; the returned function stops listening. */
export function answerQuit(saveAll: () => Promise<void>, shell: ShellBridge | null = desktopShell()): () => void {
  if (!shell) return () => {};
  let stopped = false;
  let unlisten: Unlisten | null = null;
  const onQuitting = () => {
    void saveAll()
      .catch(() => {})
      .then(() => shell.invoke(QUIT_READY_COMMAND))
      .catch(() => {});
  };
  shell.listen(QUITTING_EVENT, onQuitting).then(
    (stop) => {
      if (stopped) stop();
      else unlisten = stop;
    },
    () => {},
  );
  return () => {
    stopped = true;
    unlisten?.();
  };
}
