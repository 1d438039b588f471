// The webview's Web Storage areas. Touching `localStorage` can itself throw
// (storage disabled, opaque origin) and does not exist under Node, so callers
// get undefined instead and treat it as a store that holds nothing.

export function browserLocalStorage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export function browserSessionStorage(): Storage | undefined {
  try {
    return globalThis.sessionStorage ?? undefined;
  } catch {
    return undefined;
  }
}
