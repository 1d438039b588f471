// "Schlaf-Timer": a button that opens the choice of minutes or the end of the
// track, and, while the timer runs, shows the time left and offers to cancel
// it. The same timer serves the player bar and the now-playing sheet.
import { IconMoon } from '@tabler/icons-react';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { usePlayerProgressSelector } from '../../player/PlayerProvider';
import { SLEEP_TIMER_MINUTES, type SleepChoice, type SleepTimer, type SleepTimerState } from '../../player/sleepTimer';
import { useSleepTimer } from '../../player/useSleepTimer';
import { formatTime } from './formatTime';

export const SLEEP_TIMER_LABEL = 'Schlaf-Timer';
export const SLEEP_END_OF_TRACK = 'Ende des Titels';
export const SLEEP_CANCEL = 'Schlaf-Timer abbrechen';

const CHOICES: { text: string; choice: SleepChoice }[] = [
  ...SLEEP_TIMER_MINUTES.map((minutes) => ({ text: `${minutes} Minuten`, choice: { kind: 'minutes', minutes } as const })),
  { text: SLEEP_END_OF_TRACK, choice: { kind: 'endOfTrack' } },
];

/** `bar`: an icon button in the player bar; `sheet`: a pill among the sheet's actions. */
export function SleepTimerControl({ variant }: { variant: 'bar' | 'sheet' }) {
  const { timer, state } = useSleepTimer();
  const [open, setOpen] = useState(false);
  const optionsId = useId();
  const toggleRef = useRef<HTMLButtonElement>(null);
  const optionsRef = useRef<HTMLDivElement>(null);
  const running = state.kind !== 'off';

  useEffect(() => {
    if (open) optionsRef.current?.querySelector('button')?.focus();
  }, [open]);

  const close = () => {
    setOpen(false);
    toggleRef.current?.focus();
  };
  const choose = (choice: SleepChoice | null) => {
    if (choice) timer.start(choice);
    else timer.cancel();
    close();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    // Escape closes the choice, not the sheet around it.
    if (event.key === 'Escape' && open) {
      event.stopPropagation();
      close();
    }
  };

  return (
    <div
      className={`sleep-timer sleep-timer-${variant}`}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        if (open && !event.currentTarget.contains(event.relatedTarget as Node | null)) setOpen(false);
      }}
    >
      <button
        ref={toggleRef}
        type="button"
        className={variant === 'bar' ? `icon sleep-timer-button${running ? ' accent' : ''}` : 'pill'}
        aria-label={variant === 'bar' ? SLEEP_TIMER_LABEL : undefined}
        title={variant === 'bar' ? SLEEP_TIMER_LABEL : undefined}
        aria-expanded={open}
        aria-controls={optionsId}
        aria-pressed={variant === 'sheet' ? running : undefined}
        onClick={() => setOpen(!open)}
      >
        {variant === 'bar' ? <IconMoon aria-hidden /> : SLEEP_TIMER_LABEL}
        {running && <SleepRemaining timer={timer} state={state} />}
      </button>
      {open && (
        <div className="sleep-timer-options glass" id={optionsId} role="group" aria-label={SLEEP_TIMER_LABEL} ref={optionsRef}>
          {CHOICES.map(({ text, choice }) => (
            <button key={text} type="button" className="row" onClick={() => choose(choice)}>
              {text}
            </button>
          ))}
          {running && (
            <button type="button" className="row" onClick={() => choose(null)}>
              {SLEEP_CANCEL}
            </button>
          )}
        </div>
      )}
    </div>
  );
}

/** The time left, counted down once a second (by the clock, or by the track's own position). */
function SleepRemaining({ timer, state }: { timer: SleepTimer; state: SleepTimerState }) {
  const [, setTick] = useState(0);
  useEffect(() => {
    if (state.kind !== 'minutes') return;
    const interval = setInterval(() => setTick((tick) => tick + 1), 1000);
    return () => clearInterval(interval);
  }, [state]);
  // Re-renders with the track's position only when a whole second passes.
  usePlayerProgressSelector(({ time }) => (state.kind === 'endOfTrack' ? Math.floor(time) : 0));
  return <span className="sleep-timer-left"> · {formatTime(Math.ceil(timer.remainingSeconds()))}</span>;
}
