// Every error line the player can show. The texts are part of the product and
// are shown exactly as written here.

export const EMBED_FORBIDDEN = 'Dieser Titel ist für den eingebetteten Player gesperrt.';
export const EMBED_LOAD_FAILED = 'Dieser Titel konnte nicht geladen werden.';
export const EMBED_AUTOPLAY_BLOCKED = 'Klicke im Videoplayer auf Abspielen.';
export const YOUTUBE_UNREACHABLE = 'YouTube ist gerade nicht erreichbar.';
export const TAP_TO_PLAY = 'Tippe auf Abspielen.';
export const STREAM_START_FAILED = 'Der Audiostream konnte nicht gestartet werden.';
export const STREAM_REJECTED = 'Dieser Audiostream ist nicht verfügbar.';
export const AUDIUS_UNAVAILABLE = 'Dieser gespeicherte Titel ist nicht mehr verfügbar.';
export const LOCAL_FILE_MISSING = 'Diese Datei ist auf diesem Gerät nicht verfügbar.';
export const MEDIA_FORMAT_FAILED = 'Das Medienformat konnte auf diesem Gerät nicht abgespielt werden.';
export const RESUME_FAILED = 'Wiedergabe konnte nicht gestartet werden.';

/** The programming error of reading the player outside its provider. */
export const PROVIDER_MISSING = 'PlayerProvider fehlt';
