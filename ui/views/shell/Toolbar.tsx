// The toolbar: the quick search over library and catalogue, and the switch
// of the queue panel.
import type { FormEvent, RefObject } from 'react';
import { IconList, IconSearch } from '@tabler/icons-react';
import { iconLabel } from '../iconLabel';

export interface ToolbarProps {
  quickText: string;
  setQuickText: (text: string) => void;
  submitQuickSearch: () => void;
  quickField: RefObject<HTMLInputElement | null>;
  queuePanelOpen: boolean;
  toggleQueuePanel: () => void;
  inert: boolean;
}

export function Toolbar({ quickText, setQuickText, submitQuickSearch, quickField, queuePanelOpen, toggleQueuePanel, inert }: ToolbarProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    submitQuickSearch();
  };
  return (
    <header className="studio-toolbar" inert={inert}>
      <form className="quick-search" role="search" onSubmit={submit}>
        <button type="submit" className="quick-search-go" {...iconLabel('Bibliothek und Katalog durchsuchen')}>
          <IconSearch aria-hidden />
        </button>
        <input
          ref={quickField}
          value={quickText}
          onChange={(event) => setQuickText(event.target.value)}
          aria-label="Schnellsuche"
          placeholder="Titel, Künstler oder Album"
        />
        <kbd className="key-hint">Ctrl K</kbd>
      </form>
      <button
        type="button"
        className="icon"
        {...iconLabel('Player-Ansicht umschalten')}
        aria-pressed={queuePanelOpen}
        onClick={toggleQueuePanel}
      >
        <IconList aria-hidden />
      </button>
    </header>
  );
}
