// One connection to the offline database, held while the import worker stores
// a batch: opening and closing the database around every file costs three
// round trips to the storage process per file. The connection is given up
// when another one asks for a version change and when the engine closes it,
// and opened again for the next record.
import { openDatabase, putStoredAudioIn, type StoredAudio } from './localAudioStoreIdb';

export interface HeldDatabase {
  /** Stores the record, replacing one of the same id; rejects when it cannot be stored. */
  put(record: StoredAudio): Promise<IDBValidKey>;
  close(): void;
}

export function heldDatabase(factory: IDBFactory): HeldDatabase {
  let connection: Promise<IDBDatabase> | null = null;

  const drop = (db: IDBDatabase) => {
    db.close();
    connection = null;
  };

  function open(): Promise<IDBDatabase> {
    if (!connection) {
      const opening = openDatabase(factory).then((db) => {
        db.onversionchange = () => drop(db);
        db.onclose = () => {
          if (connection === opening) connection = null;
        };
        return db;
      });
      // A failed open is tried again with the next record.
      opening.catch(() => {
        if (connection === opening) connection = null;
      });
      connection = opening;
    }
    return connection;
  }

  return {
    put: async (record) => putStoredAudioIn(await open(), record),
    close() {
      const current = connection;
      connection = null;
      void current?.then((db) => db.close(), () => {});
    },
  };
}
