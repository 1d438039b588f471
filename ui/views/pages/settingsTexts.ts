// The fixed choices and texts of the settings page.

/** The countries offered for the charts, in the order shown. */
export const CHART_COUNTRIES: ReadonlyArray<{ code: string; name: string }> = [
  { code: 'DE', name: 'Deutschland' },
  { code: 'AT', name: 'Österreich' },
  { code: 'CH', name: 'Schweiz' },
  { code: 'US', name: 'USA' },
  { code: 'GB', name: 'Großbritannien' },
  { code: 'TR', name: 'Türkei' },
];

export const CACHE_CLEARED_NOTICE = 'Zwischenspeicher geleert';
