// The application mark: the program's icon, drawn inline so it scales.
export function AppMark({ size, radius = 52 }: { size: number; radius?: number }) {
  return (
    <svg className="app-mark" width={size} height={size} viewBox="0 0 256 256" aria-hidden="true">
      <rect width="256" height="256" rx={radius} fill="#171714" />
      <path
        d="M78 70v116M78 128l56-58M104 104l54 82M176 70v116"
        fill="none"
        stroke="#ecd9ac"
        strokeWidth="14"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}
