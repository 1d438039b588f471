// Stand-in for the settings page until its full version lands: the back
// button and the chart region.
import { IconChevronLeft } from '@tabler/icons-react';

export interface SettingsViewProps {
  region: string;
  setRegion: (code: string) => void;
  back: () => void;
}

export function SettingsView({ region, setRegion, back }: SettingsViewProps) {
  return (
    <div className="page settings-page">
      <header className="head">
        <button type="button" className="icon" aria-label="Zurück" onClick={back}>
          <IconChevronLeft aria-hidden />
        </button>
        <h1>Einstellungen</h1>
      </header>
      <label className="panel">
        Chart-Region
        <input className="field" value={region} maxLength={2} onChange={(event) => setRegion(event.target.value.toUpperCase())} />
      </label>
    </div>
  );
}
