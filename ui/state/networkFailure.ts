// What the Fetch interface rejects with when no answer came (no connection,
// refused, name or TLS failure): WebKit says "Load failed", Chromium "Failed
// to fetch", Gecko "NetworkError when attempting to fetch resource.". Only
// these TypeErrors count, so a fault in our own code keeps its own words.
const NETWORK_FAILURE = /^(?:Load failed|Failed to fetch|NetworkError when attempting to fetch resource\.?)$/;

/** True for the Fetch interface's rejection of a request that got no answer. */
export function isNetworkFailure(error: unknown): boolean {
  return error instanceof TypeError && NETWORK_FAILURE.test(error.message);
}
