// A view whose code is fetched only when it is first shown, so the start page
// paints without parsing the pages nobody opened yet. Once loaded (or
// preloaded), the view renders at once without suspending again.
import { createElement, lazy, type ComponentType } from 'react';

export interface LazyView<P> {
  (props: P): ReturnType<typeof createElement>;
  preload(): Promise<void>;
}

export function lazyView<P extends object>(load: () => Promise<ComponentType<P>>): LazyView<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<void> | null = null;
  const preload = () =>
    (pending ??= load().then(
      (component) => {
        loaded = component;
      },
      (error: unknown) => {
        // A failed fetch may succeed on the next visit.
        pending = null;
        throw error;
      },
    ));
  const Suspending = lazy(async () => {
    await preload();
    return { default: loaded! };
  });
  const View = (props: P) => createElement((loaded ?? Suspending) as ComponentType<P>, props);
  return Object.assign(View, { preload });
}
