// The operator's pages the sign-in page links to.
export const TERMS_URL = "https://hollyvane.app/terms";
export const PRIVACY_URL = "/privacy.html";
