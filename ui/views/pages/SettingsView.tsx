// The settings page: the charts country (only with a Data API key, since
// only the charts use it), the response cache and the note on where the
// music comes from. The sync panel follows below it (see RouteView).
import { IconChevronLeft } from '@tabler/icons-react';
import { useState } from 'react';
import { hasDataApiKey } from '../../catalog/dataApiKey';
import { clearCache as clearResponseCache } from '../../state/responseCache';
import { ListenBrainzSettings } from './ListenBrainzSettings';
import { LoudnessSetting } from './LoudnessSetting';
import { CHART_COUNTRIES, CACHE_CLEARED_NOTICE } from './settingsTexts';
import { UpdatePanel } from './UpdatePanel';
import { iconLabel } from '../iconLabel';

export interface SettingsViewProps {
  region: string;
  setRegion: (code: string) => void;
  back: () => void;
  /** Removes every response-cache entry; the webview's cache unless a test gives another. */
  clearCache?: () => void;
}

export function SettingsView({ region, setRegion, back, clearCache = () => clearResponseCache() }: SettingsViewProps) {
  const [notice, setNotice] = useState('');
  const [showCharts] = useState(() => hasDataApiKey());

  return (
    <div className="page settings-page">
      <header className="head">
        <button type="button" className="icon" {...iconLabel('Zurück')} onClick={back}>
          <IconChevronLeft aria-hidden />
        </button>
        <h1>Einstellungen</h1>
      </header>
      {showCharts && (
        <section className="glass panel">
          <h2 id="settings-charts-country">Charts-Land</h2>
          <select
            className="field"
            aria-labelledby="settings-charts-country"
            value={region}
            onChange={(event) => {
              setRegion(event.target.value);
              // Every cached answer may depend on the region, not only the charts.
              clearCache();
            }}
          >
            {CHART_COUNTRIES.map(({ code, name }) => (
              <option key={code} value={code}>
                {name}
              </option>
            ))}
          </select>
        </section>
      )}
      <section className="glass panel">
        <h2>Speicher</h2>
        <p className="muted">Suchergebnisse werden 7 Tage gespeichert, damit das Tageslimit länger reicht.</p>
        <div className="settings-cache-row">
          <button
            type="button"
            className="pill"
            onClick={() => {
              clearCache();
              setNotice(CACHE_CLEARED_NOTICE);
            }}
          >
            Zwischenspeicher leeren
          </button>
          <span className="muted" role="status">
            {notice}
          </span>
        </div>
      </section>
      <UpdatePanel />
      <ListenBrainzSettings />
      <LoudnessSetting />
      <p className="muted small">
        Musik und Videos kommen über den offiziellen YouTube-Player. Es gelten die Nutzungsbedingungen von YouTube.
      </p>
    </div>
  );
}
