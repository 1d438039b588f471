// The settings panel of even loudness for imported files.
import { useId } from 'react';
import { useLoudnessLeveling } from '../../player/useLoudnessLeveling';

export const EVEN_LOUDNESS_LABEL = 'Lautstärke angleichen';

export function LoudnessSetting() {
  const { on, setOn } = useLoudnessLeveling();
  const hintId = useId();
  return (
    <section className="glass panel">
      <h2>Wiedergabe</h2>
      <label className="settings-check">
        <input type="checkbox" checked={on} aria-describedby={hintId} onChange={(event) => setOn(event.target.checked)} />
        {EVEN_LOUDNESS_LABEL}
      </label>
      <p className="muted" id={hintId}>
        Importierte Dateien mit ReplayGain-Angaben spielen gleich laut, ohne zu übersteuern. YouTube-Titel bleiben, wie sie sind.
      </p>
    </section>
  );
}
