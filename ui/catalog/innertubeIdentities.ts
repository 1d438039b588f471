// The two client identities every catalogue request carries. The body names
// the client; the relay sends the numeric id and version as headers.

export interface ClientIdentity {
  /** Client name inside the request body. */
  bodyName: string;
  /** Numeric id, sent by the shell as "X-YouTube-Client-Name". */
  numericId: string;
  /** Version, in the body and as "X-YouTube-Client-Version". */
  version: string;
}

/** Every search and browse the program makes, except a navigate-action follow-up. */
export const MUSIC_CLIENT: ClientIdentity = {
  bodyName: 'WEB_REMIX',
  numericId: '67',
  version: '1.20250219.01.00',
};

/** Only the follow-up request of a navigate action. */
export const BASE_CLIENT: ClientIdentity = {
  bodyName: 'WEB',
  numericId: '1',
  version: '2.20260623.01.00',
};
