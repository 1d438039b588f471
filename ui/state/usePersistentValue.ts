import { useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { FIRST_FRAME_VALUES } from './firstFrameVariant';
import { pageSaves } from './pendingSaves';
import { persistentWriterFor, readPersistentValue } from './persistentValue';
import { useHydrating } from './useHydrating';
import { browserLocalStorage } from './webStorage';

const FRAME_KEYS = new Set(FIRST_FRAME_VALUES.map(({ key }) => key));

/**
 * React state bound to one key of the key/value store: read once when the
 * component mounts, written back as JSON right after mounting (so an unparsable
 * text is replaced by the default's JSON) and after every change. `usable`,
 * when given, turns a stored value of the wrong shape into one the owner can
 * work with.
 *
 * While the page takes over the starting frame built into index.html, the
 * value reads as on a first start (the default), except the layout flags the
 * build renders a frame for each way: that render must match the built HTML.
 * The stored value shows in the render right after.
 */
export function usePersistentValue<T>(
  key: string,
  defaultValue: T,
  storage: Storage | undefined = browserLocalStorage(),
  usable?: (stored: unknown) => T,
): [T, Dispatch<SetStateAction<T>>] {
  const [value, setValue] = useState<T>(() => {
    const stored = readPersistentValue<unknown>(storage, key, defaultValue);
    return usable ? usable(stored) : (stored as T);
  });
  const latest = useRef(value);
  latest.current = value;
  const written = useRef<{ value: T } | null>(null);
  const hydrating = useHydrating();
  useEffect(() => {
    written.current = { value };
    persistentWriterFor(storage).write(key, value);
  }, [storage, key, value]);
  // Before the program ends: a value rendered but not yet written by the effect, and any refused write, once more.
  useEffect(
    () =>
      pageSaves.onSave(() => {
        const writer = persistentWriterFor(storage);
        if (written.current?.value === latest.current) writer.flush();
        else writer.write(key, latest.current);
      }),
    [storage, key],
  );
  if (hydrating && !FRAME_KEYS.has(key)) return [usable ? usable(defaultValue) : defaultValue, setValue];
  return [value, setValue];
}
