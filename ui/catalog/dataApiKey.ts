// The YouTube Data API key is plain text under "ytKey". The UI never writes
// it; it is read afresh at every call so that storing or removing it takes
// effect without a restart.
import { DATA_API_KEY_KEY } from '../state/storageKeys';
import { browserLocalStorage } from '../state/webStorage';

export function readDataApiKey(storage: Storage | undefined = browserLocalStorage()): string {
  try {
    return storage?.getItem(DATA_API_KEY_KEY) ?? '';
  } catch {
    return '';
  }
}

export function hasDataApiKey(storage: Storage | undefined = browserLocalStorage()): boolean {
  return readDataApiKey(storage) !== '';
}
