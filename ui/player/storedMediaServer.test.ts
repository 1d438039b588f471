// When the player gets the worker's address for a stored file, with a
// stand-in for the page's service worker container.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { STORED_MEDIA_WORKER_URL, storedMediaServer } from './storedMediaServer';

const ID = 'local:' + 'c'.repeat(64);
const SERVED_AT = `/stored-media/${encodeURIComponent(ID)}`;

const worker = (path: string) => ({ scriptURL: `http://localhost:4817${path}` }) as ServiceWorker;

class FakeContainer extends EventTarget {
  controller: ServiceWorker | null = null;
  register = vi.fn(async (_url: string | URL, _options?: RegistrationOptions) => ({}) as ServiceWorkerRegistration);
  takeControl(by = worker(STORED_MEDIA_WORKER_URL)) {
    this.controller = by;
    this.dispatchEvent(new Event('controllerchange'));
  }
}

afterEach(() => vi.useRealTimers());

describe('storedMediaServer', () => {
  it('registers the worker once, for the whole origin, its script never taken from a cache', () => {
    const container = new FakeContainer();
    const server = storedMediaServer(container);
    server.start();
    server.start();
    expect(container.register).toHaveBeenCalledTimes(1);
    expect(container.register).toHaveBeenCalledWith(STORED_MEDIA_WORKER_URL, { scope: '/', updateViaCache: 'none' });
  });

  it.each([
    ['the platform has no service workers', undefined],
    ['the page is not controlled and nothing is registering', new FakeContainer()],
  ])('gives no address where %s', async (_, container) => {
    await expect(storedMediaServer(container).urlFor(ID)).resolves.toBeUndefined();
  });

  it('gives the address at once while the worker controls the page, registered or not this run', async () => {
    const container = new FakeContainer();
    container.controller = worker(STORED_MEDIA_WORKER_URL);
    await expect(storedMediaServer(container).urlFor(ID)).resolves.toBe(SERVED_AT);
  });

  it('gives no address while another worker controls the page', async () => {
    const container = new FakeContainer();
    container.controller = worker('/some-other-worker.js');
    await expect(storedMediaServer(container).urlFor(ID)).resolves.toBeUndefined();
  });

  it('waits for a worker being registered to take control', async () => {
    const container = new FakeContainer();
    const server = storedMediaServer(container, 60_000);
    server.start();
    const asked = server.urlFor(ID);
    container.takeControl(worker('/some-other-worker.js'));
    container.takeControl();
    await expect(asked).resolves.toBe(SERVED_AT);
  });

  it('gives up at once when the registration fails', async () => {
    const container = new FakeContainer();
    container.register.mockRejectedValue(new Error('SecurityError'));
    const server = storedMediaServer(container, 60_000);
    server.start();
    await expect(server.urlFor(ID)).resolves.toBeUndefined();
  });

  it('waits only once for a worker that never takes control', async () => {
    vi.useFakeTimers();
    const container = new FakeContainer();
    const server = storedMediaServer(container, 3_000);
    server.start();
    const firstAsk = server.urlFor(ID);
    await vi.advanceTimersByTimeAsync(3_000);
    await expect(firstAsk).resolves.toBeUndefined();
    let settled = false;
    void server.urlFor(ID).then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
    // A worker taking control later is still used.
    container.takeControl();
    await expect(server.urlFor(ID)).resolves.toBe(SERVED_AT);
  });
});
