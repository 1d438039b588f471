// Routes the media element through the Web Audio API so a gain can scale an
// imported file's sound. Routing is one-way: once an element feeds an audio
// graph it sounds only through it, so an element is routed only when a file
// first needs a gain other than 1, and from then on a gain of 1 stands in for
// "unchanged". The element keeps its own volume (the user's setting and the
// sleep timer's fade), which applies before the graph.

/** How long a start waits for the audio context to run. */
export const RESUME_WAIT_MS = 500;

export interface LoudnessGraphDeps {
  /** A new audio context, or null where the page has none. */
  createContext?: () => AudioContext | null;
}

const defaultContext = (): AudioContext | null => {
  const Context = globalThis.AudioContext;
  return typeof Context === 'function' ? new Context() : null;
};

export class LoudnessGraph {
  private context: AudioContext | null = null;
  private readonly routes = new WeakMap<HTMLMediaElement, { source: MediaElementAudioSourceNode; gain: GainNode }>();
  private readonly createContext: () => AudioContext | null;

  constructor(deps: LoudnessGraphDeps = {}) {
    this.createContext = deps.createContext ?? defaultContext;
  }

  /**
   * Sets the element's gain. An element not yet routed stays so for a factor
   * of 1; when the audio context cannot run (a webview that holds it back
   * until the user acts), the element stays unrouted too, so it never falls
   * silent.
   */
  async apply(element: HTMLMediaElement, factor: number): Promise<void> {
    const routed = this.routes.get(element);
    if (routed) {
      routed.gain.gain.value = factor;
      return;
    }
    if (factor === 1) return;
    const context = await this.runningContext();
    if (!context) return;
    const routedMeanwhile = this.routes.get(element);
    if (routedMeanwhile) {
      routedMeanwhile.gain.gain.value = factor;
      return;
    }
    const gain = context.createGain();
    gain.gain.value = factor;
    const source = context.createMediaElementSource(element);
    source.connect(gain).connect(context.destination);
    this.routes.set(element, { source, gain });
  }

  /**
   * Takes a routed element's nodes out of the graph, for an element the
   * player no longer uses: nodes connected to the output stay alive, and the
   * source node with them holds the element and its media player.
   */
  release(element: HTMLMediaElement): void {
    const routed = this.routes.get(element);
    if (!routed) return;
    this.routes.delete(element);
    routed.source.disconnect();
    routed.gain.disconnect();
  }

  /** Whether the element sounds through the graph (and so only through it). */
  isRouted(element: HTMLMediaElement): boolean {
    return this.routes.has(element);
  }

  /** The gain an element plays at now (1 when not routed). */
  gainOf(element: HTMLMediaElement): number {
    return this.routes.get(element)?.gain.gain.value ?? 1;
  }

  private async runningContext(): Promise<AudioContext | null> {
    try {
      this.context ??= this.createContext();
    } catch {
      return null;
    }
    const context = this.context;
    if (!context) return null;
    // A webview may keep the promise pending until the user acts; the file plays meanwhile, unrouted.
    if (context.state !== 'running') await Promise.race([context.resume().catch(() => {}), new Promise((resolve) => setTimeout(resolve, RESUME_WAIT_MS))]);
    return context.state === 'running' ? context : null;
  }
}
