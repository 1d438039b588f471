// Tells a component whether it renders to take over the starting frame the
// build wrote into index.html (and while the build renders that frame). Such
// a render must produce exactly the built HTML, so it shows what a first
// start shows: nothing that depends on stored data, the network or the shell.
// React renders again at once with `false` once the page has taken over; a
// page rendered without a built frame (tests, the dev server) sees `false`
// from its first render on.
import { useSyncExternalStore } from 'react';

const noSubscription = () => () => {};
const onClient = () => false;
const onServerOrHydrating = () => true;

export function useHydrating(): boolean {
  return useSyncExternalStore(noSubscription, onClient, onServerOrHydrating);
}
