import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';
import { persistentWriterFor, readPersistentValue } from './persistentValue';
import { browserLocalStorage } from './webStorage';

/**
 * React state bound to one key of the key/value store: read once when the
 * component mounts, written back as JSON right after mounting (so an unparsable
 * text is replaced by the default's JSON) and after every change. `usable`,
 * when given, turns a stored value of the wrong shape into one the owner can
 * work with.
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
  useEffect(() => {
    persistentWriterFor(storage).write(key, value);
  }, [storage, key, value]);
  return [value, setValue];
}
