import { YOUTUBE_WEB_ORIGIN } from './endpoints';
import type { ClientIdentity } from './innertubeIdentities';

// The client context of a session. Its members are built in the order YouTube's
// own web client sends them; request bodies are serialised with
// JSON.stringify, so insertion order is wire order.

export interface ClientContextClient {
  hl: string;
  gl: string;
  remoteHost: string;
  screenDensityFloat: number;
  screenHeightPoints: number;
  screenPixelDensity: number;
  screenWidthPoints: number;
  visitorData: string;
  clientName: string;
  clientVersion: string;
  osName: string;
  osVersion: string;
  userAgent: string;
  platform: string;
  clientFormFactor: string;
  userInterfaceTheme: string;
  timeZone: string;
  originalUrl: string;
  deviceMake: string;
  deviceModel: string;
  browserName: string;
  browserVersion: string;
  utcOffsetMinutes: number;
  memoryTotalKbytes: string;
  mainAppWebInfo: {
    graftUrl: string;
    pwaInstallabilityStatus: string;
    webDisplayMode: string;
    isWebNativeShareAvailable: boolean;
  };
}

export interface ClientContext {
  client: ClientContextClient;
  user: { enableSafetyMode: boolean; lockedSafetyMode: boolean };
  request: { useSsl: boolean; internalExperimentFlags: unknown[] };
}

export interface ClientContextFields {
  language: string;
  region: string;
  visitorData: string;
  userAgent: string;
  timeZone: string;
  utcOffsetMinutes: number;
}

export function buildClientContext(fields: ClientContextFields, identity: ClientIdentity): ClientContext {
  return {
    client: {
      hl: fields.language,
      gl: fields.region,
      remoteHost: '',
      screenDensityFloat: 1,
      screenHeightPoints: 1440,
      screenPixelDensity: 1,
      screenWidthPoints: 2560,
      visitorData: fields.visitorData,
      clientName: identity.bodyName,
      clientVersion: identity.version,
      osName: 'Windows',
      osVersion: '10.0',
      userAgent: fields.userAgent,
      platform: 'DESKTOP',
      clientFormFactor: 'UNKNOWN_FORM_FACTOR',
      userInterfaceTheme: 'USER_INTERFACE_THEME_LIGHT',
      timeZone: fields.timeZone,
      originalUrl: YOUTUBE_WEB_ORIGIN,
      deviceMake: '',
      deviceModel: '',
      browserName: 'Chrome',
      browserVersion: '125.0.0.0',
      utcOffsetMinutes: fields.utcOffsetMinutes,
      memoryTotalKbytes: '8000000',
      mainAppWebInfo: {
        graftUrl: YOUTUBE_WEB_ORIGIN,
        pwaInstallabilityStatus: 'PWA_INSTALLABILITY_STATUS_UNKNOWN',
        webDisplayMode: 'WEB_DISPLAY_MODE_BROWSER',
        isWebNativeShareAvailable: true,
      },
    },
    user: { enableSafetyMode: false, lockedSafetyMode: false },
    request: { useSsl: true, internalExperimentFlags: [] },
  };
}

/** A copy of the context carrying another identity; the members keep their places. */
export function contextWithIdentity(context: ClientContext, identity: ClientIdentity): ClientContext {
  return {
    ...context,
    client: { ...context.client, clientName: identity.bodyName, clientVersion: identity.version },
  };
}
