// The application mark: the program's icon, drawn inline so it scales. The
// monogram (a D whose stem opens into a K's arm) is one open line; the same
// drawing is ui/public/favicon.svg, from which the raster icons are made.
export function AppMark({ size, radius = 52 }: { size: number; radius?: number }) {
  return (
    <svg className="app-mark" width={size} height={size} viewBox="0 0 256 256" aria-hidden="true">
      <rect width="256" height="256" rx={radius} fill="#171714" />
      <path
        d="M140 96 88 140v46h36c44 0 68-24 68-58s-24-58-68-58H88v40"
        fill="none"
        stroke="#ecd9ac"
        strokeWidth="14"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
