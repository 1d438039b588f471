// Stand-in for the update dialog until its full version lands: no update
// check yet, so nothing is shown.
export function UpdateDialog() {
  return null;
}
