// The page's side of the stored-file worker (storedMediaWorker.ts): it
// registers the worker once the page runs, and tells the player the address
// a stored track is served under while the worker controls the page. Until
// then (the first seconds of the very first start), or where the platform
// has no service workers, there is none, and the player plays the file
// through an object URL instead.
import { storedMediaPath } from './storedMediaAnswer';

export const STORED_MEDIA_WORKER_URL = '/stored-media-worker.js';
/**
 * How long a track start waits for a worker being registered to take
 * control: its first activation takes a few hundred milliseconds.
 */
export const TAKE_CONTROL_WAIT_MS = 3_000;

export interface StoredMediaServer {
  /** Registers the worker; later calls do nothing. */
  start(): void;
  /** The address the stored file of this track is served at, or undefined when no worker serves it. */
  urlFor(id: string): Promise<string | undefined>;
}

type WorkerContainer = Pick<ServiceWorkerContainer, 'controller' | 'register' | 'addEventListener' | 'removeEventListener'>;

const isOurs = (worker: ServiceWorker | null) => !!worker && new URL(worker.scriptURL).pathname === STORED_MEDIA_WORKER_URL;

export function storedMediaServer(container: WorkerContainer | undefined, takeControlWaitMs = TAKE_CONTROL_WAIT_MS): StoredMediaServer {
  let registering: Promise<boolean> | undefined;
  // Waited for once: a worker that has not taken control by then is not
  // waited for again, so no later track start is held up by one that never will.
  let takingControl: Promise<boolean> | undefined;

  const waitForControl = (workers: WorkerContainer, registered: Promise<boolean>) =>
    new Promise<boolean>((resolve) => {
      const done = () => {
        clearTimeout(timer);
        workers.removeEventListener('controllerchange', onChange);
        resolve(isOurs(workers.controller));
      };
      const onChange = () => {
        if (isOurs(workers.controller)) done();
      };
      const timer = setTimeout(done, takeControlWaitMs);
      workers.addEventListener('controllerchange', onChange);
      void registered.then((ok) => {
        if (!ok) done();
      });
    });

  const controlled = async (): Promise<boolean> => {
    if (!container) return false;
    if (isOurs(container.controller)) return true;
    if (!registering) return false;
    takingControl ??= waitForControl(container, registering);
    await takingControl;
    return isOurs(container.controller);
  };

  return {
    start() {
      if (!container || registering) return;
      // The engine looks for a new build's worker at every start: the script
      // is served uncached, so an update of the program updates the worker.
      registering = container.register(STORED_MEDIA_WORKER_URL, { scope: '/', updateViaCache: 'none' }).then(
        () => true,
        () => false,
      );
    },
    async urlFor(id) {
      return (await controlled()) ? storedMediaPath(id) : undefined;
    },
  };
}

/** The page's server, where the platform has service workers. */
export function pageStoredMediaServer(): StoredMediaServer {
  const container = typeof navigator !== 'undefined' && 'serviceWorker' in navigator ? navigator.serviceWorker : undefined;
  return storedMediaServer(container);
}
