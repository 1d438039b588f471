// The downloads page: the import panel with its file chooser and status
// line, and every imported track in the order of the local store.
import { IconFolderOpen } from '@tabler/icons-react';
import { useRef, type ChangeEvent } from 'react';
import type { Library } from '../../state/LibraryProvider';
import { WindowedTrackList } from './WindowedTrackList';

/** What the chooser offers; the store itself decides by extension which files it takes. */
export const IMPORT_ACCEPT = 'audio/*,video/mp4,video/webm,.flac,.opus,.lrc';

export interface DownloadsViewProps {
  lib: Library;
  importFiles: (files: readonly File[]) => Promise<void>;
  importStatus: string;
}

export function DownloadsView({ lib, importFiles, importStatus }: DownloadsViewProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const onChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    // Cleared so that choosing the same files again is noticed again.
    event.target.value = '';
    if (files.length > 0) void importFiles(files);
  };
  return (
    <div className="page downloads-page">
      <header className="head">
        <h1>Downloads</h1>
      </header>
      <section className="import-panel" aria-labelledby="import-heading">
        <h2 id="import-heading">Musikdateien importieren</h2>
        <p>Wähle Dateien aus oder ziehe sie hierher. Importierte Titel sind offline verfügbar.</p>
        {/* The webview's own file control speaks English and shows the last
            choice; a button of ours opens the same chooser. */}
        <input
          ref={chooser}
          className="file-input"
          type="file"
          multiple
          accept={IMPORT_ACCEPT}
          aria-label="Musikdateien auswählen"
          tabIndex={-1}
          onChange={onChosen}
        />
        <button type="button" className="file-button" onClick={() => chooser.current?.click()}>
          <IconFolderOpen aria-hidden /> Musikdateien auswählen
        </button>
        <p className="import-status" role="status" hidden={importStatus === ''}>
          {importStatus}
        </p>
      </section>
      <WindowedTrackList tracks={lib.offline} lib={lib} />
    </div>
  );
}
