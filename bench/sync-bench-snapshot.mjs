// Prints the library the sync benchmarks save: 120 tracks in favourites,
// history and two playlists (~30 KB).
const track = (i) => {
  const id = `v${String(i).padStart(10, '0')}`;
  return { id, title: `Titel ${i}`, artist: `Künstler ${i % 17}`, album: `Album ${i % 9}`, thumb: `https://i.ytimg.com/vi/${id}/hqdefault.jpg`, kind: 'song' };
};
const list = (from, n) => Array.from({ length: n }, (_, k) => track(from + k));
process.stdout.write(
  JSON.stringify({
    version: 1,
    favs: list(0, 40),
    recent: list(40, 40),
    playlists: [{ id: 'p1', name: 'Morgens', tracks: list(80, 20) }, { id: 'p2', name: 'Abends', tracks: list(100, 20) }],
    region: 'DE',
  }),
);
