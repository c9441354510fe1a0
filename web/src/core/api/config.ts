// Where the service's API lives and how this page proves who it is.

/** This build's version, as the service sees it. */
export const CLIENT_VERSION = "0.6.0";

/** Sent with every request; the service refuses versions it no longer serves. */
export const CLIENT_HEADER = "X-Hollyvane-Client";
export const CLIENT_VALUE = `desktop/${CLIENT_VERSION}`;

/**
 * Sent by a browser with every cookie-authenticated request. A page of
 * another site cannot add custom headers without the service's consent, so
 * the service requires it before acting on the cookie.
 */
export const MARKER_HEADER = "X-Hollyvane";
export const MARKER_VALUE = "1";

/** Names the replica's account on calls made on its behalf. */
export const ACCOUNT_HEADER = "X-Hollyvane-Account";

export interface ApiConfig {
  /** Prefix of every API URL: "/api" in a browser, the paired server's URL plus "/api" on the desktop. */
  base: string;
  /** The desktop's device token; absent in a browser, which signs in with a cookie. */
  token?: string | undefined;
}

/** The page's one API configuration. The desktop points it at its server after pairing. */
export const apiConfig: ApiConfig = { base: "/api" };
