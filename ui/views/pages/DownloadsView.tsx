// Stand-in for the downloads page until its full version lands: the file
// chooser, the import status and the imported tracks.
import type { Library } from '../../state/LibraryProvider';
import { TrackList } from '../library/TrackList';

export interface DownloadsViewProps {
  lib: Library;
  importFiles: (files: readonly File[]) => Promise<void>;
  importStatus: string;
}

export function DownloadsView({ lib, importFiles, importStatus }: DownloadsViewProps) {
  return (
    <div className="page downloads-page">
      <header className="head">
        <h1>Downloads</h1>
      </header>
      <div className="import-panel">
        <label className="file-button">
          Dateien wählen
          <input
            type="file"
            multiple
            accept="audio/*,video/*"
            hidden
            onChange={(event) => {
              const files = [...(event.target.files ?? [])];
              event.target.value = '';
              if (files.length > 0) void importFiles(files);
            }}
          />
        </label>
        {importStatus !== '' && <p role="status">{importStatus}</p>}
      </div>
      <TrackList tracks={lib.offline} lib={lib} />
    </div>
  );
}
