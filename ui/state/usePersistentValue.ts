import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';
import { persistentWriterFor, readPersistentValue } from './persistentValue';
import { browserLocalStorage } from './webStorage';

/**
 * React state bound to one key of the key/value store: read once when the
 * component mounts, written back as JSON right after mounting (so an unparsable
 * text is replaced by the default's JSON) and after every change.
 */
export function usePersistentValue<T>(
  key: string,
  defaultValue: T,
  storage: Storage | undefined = browserLocalStorage(),
): [T, Dispatch<SetStateAction<T>>] {
  const [value, setValue] = useState<T>(() => readPersistentValue(storage, key, defaultValue));
  useEffect(() => {
    persistentWriterFor(storage).write(key, value);
  }, [storage, key, value]);
  return [value, setValue];
}
