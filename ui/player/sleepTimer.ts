// The sleep timer: after a chosen number of minutes, or at the end of the
// current track, playback fades out and pauses. The timer decides when; the
// engine fades (fadeOutAndPause) and holds at a track's end instead of moving
// on. Durations and the clock are injected, so tests run it in moments.
import type { PlayerState } from './playerTypes';

export const SLEEP_TIMER_MINUTES = [15, 30, 45, 60, 90] as const;

export type SleepChoice = { kind: 'minutes'; minutes: number } | { kind: 'endOfTrack' };

/** The state machine: off → running (minutes or end of track) → fading → off; cancel goes to off from any. */
export type SleepTimerState =
  | { kind: 'off' }
  | { kind: 'minutes'; endsAtMs: number; fading: boolean }
  | { kind: 'endOfTrack'; fading: boolean };

export interface SleepTimerDurations {
  minuteMs: number;
  /** How long the fade to silence takes. */
  fadeMs: number;
}

export const SLEEP_TIMER_DURATIONS: SleepTimerDurations = { minuteMs: 60_000, fadeMs: 10_000 };

export interface SleepClock {
  nowMs(): number;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realClock: SleepClock = {
  nowMs: () => Date.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** What the timer needs of the engine (PlayerEngine has all of it). */
export interface SleepPlayer {
  getState(): Pick<PlayerState, 'playing' | 'time' | 'duration' | 'current'>;
  subscribeProgress(listener: () => void): () => void;
  /** Fades to silence over `durationMs` and pauses; resolves true when it paused, false when the fade was cut short. */
  fadeOutAndPause(durationMs: number): Promise<boolean>;
  /** Stops a running fade and puts the volume back. */
  cancelFade(): void;
  /** While set, a track that plays to its end stops there and the callback runs, instead of the queue moving on. */
  holdAtTrackEnd(onHeld: (() => void) | null): void;
}

const OFF: SleepTimerState = { kind: 'off' };

export class SleepTimer {
  private state: SleepTimerState = OFF;
  private readonly listeners = new Set<() => void>();
  private timer: unknown = null;
  private stopWatchingProgress: (() => void) | null = null;

  constructor(
    private readonly player: SleepPlayer,
    private readonly durations: SleepTimerDurations = SLEEP_TIMER_DURATIONS,
    private readonly clock: SleepClock = realClock,
  ) {}

  getState = (): SleepTimerState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Seconds until the fade is over and playback pauses; for the end of the track, what is left of it. */
  remainingSeconds(): number {
    const state = this.state;
    if (state.kind === 'minutes') return Math.max(0, (state.endsAtMs - this.clock.nowMs()) / 1000);
    if (state.kind === 'endOfTrack') {
      const { time, duration } = this.player.getState();
      return duration > 0 ? Math.max(0, duration - time) : 0;
    }
    return 0;
  }

  start = (choice: SleepChoice): void => {
    this.stop();
    if (choice.kind === 'minutes') {
      const totalMs = choice.minutes * this.durations.minuteMs;
      this.set({ kind: 'minutes', endsAtMs: this.clock.nowMs() + totalMs, fading: false });
      this.timer = this.clock.setTimeout(() => {
        this.timer = null;
        this.fade(this.durations.fadeMs);
      }, Math.max(0, totalMs - this.durations.fadeMs));
      return;
    }
    this.set({ kind: 'endOfTrack', fading: false });
    this.player.holdAtTrackEnd(() => this.finish());
    this.stopWatchingProgress = this.player.subscribeProgress(this.watchTrackEnd);
    this.watchTrackEnd();
  };

  /** Cancels the timer; a running fade stops and the volume comes back. */
  cancel = (): void => {
    const wasFading = this.state.kind !== 'off' && this.state.fading;
    this.stop();
    if (wasFading) this.player.cancelFade();
    this.set(OFF);
  };

  /** The fade begins once what is left of the track fits into it. */
  private watchTrackEnd = (): void => {
    if (this.state.kind !== 'endOfTrack' || this.state.fading) return;
    const { playing, time, duration } = this.player.getState();
    if (!playing || duration <= 0) return;
    const leftMs = (duration - time) * 1000;
    if (leftMs <= this.durations.fadeMs) this.fade(Math.max(0, leftMs));
  };

  private fade(durationMs: number): void {
    const state = this.state;
    if (state.kind === 'off') return;
    if (!this.player.getState().playing) {
      this.finish();
      return;
    }
    const fading = { ...state, fading: true };
    this.set(fading);
    // Paused, or cut short by the user (a pause, another track): the timer is over either way,
    // unless it was cancelled or started anew meanwhile.
    void this.player.fadeOutAndPause(durationMs).then(() => {
      if (this.state === fading) this.finish();
    });
  }

  private finish(): void {
    this.stop();
    this.set(OFF);
  }

  private stop(): void {
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
    this.stopWatchingProgress?.();
    this.stopWatchingProgress = null;
    this.player.holdAtTrackEnd(null);
  }

  private set(state: SleepTimerState): void {
    if (state === this.state) return;
    this.state = state;
    for (const listener of [...this.listeners]) listener();
  }
}
