// One request to a ListenBrainz server's submit-listens endpoint. The token
// goes only into the Authorization header: no outcome and no error carries it.
export const LISTENBRAINZ_TIMEOUT_MS = 10_000;

/**
 * `sent`: taken. `tokenRefused`: the server does not know the token.
 * `later`: no connection, a time-out or a temporary refusal; try again.
 * `refused`: the server will never take these listens.
 */
export type SubmitOutcome = 'sent' | 'tokenRefused' | 'later' | 'refused';

export async function submitListens(apiBase: string, token: string, body: unknown, fetchImpl: typeof fetch = fetch): Promise<SubmitOutcome> {
  let response: Response;
  try {
    response = await fetchImpl(`${apiBase}/1/submit-listens`, {
      method: 'POST',
      headers: { Authorization: `Token ${token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
      signal: AbortSignal.timeout(LISTENBRAINZ_TIMEOUT_MS),
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
    });
  } catch {
    return 'later';
  }
  // The answer's body is not needed; let the connection go.
  void response.body?.cancel().catch(() => {});
  if (response.ok) return 'sent';
  if (response.status === 401) return 'tokenRefused';
  if (response.status === 408 || response.status === 429 || response.status >= 500) return 'later';
  return 'refused';
}
