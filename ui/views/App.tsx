// Temporary root until the application shell lands.
export function App() {
  return <main className="studio-shell">KELO DEVED</main>;
}
