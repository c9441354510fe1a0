import { escapeHtml } from "../http/reply.js";

/** The stand-in's own sign-in page, in place of the real service's Google sign-in. */
export function signInPage(o: {
  email: string;
  purpose: string;
  then: string;
  error?: string;
}): string {
  const reauth = o.purpose === "reauth";
  const title = reauth ? "Confirm it’s you" : "Sign in to Hollyvane";
  const lead = reauth
    ? "Sign in again with the account you use here."
    : "This is the local stand-in service. Sign in with any address; a new one makes a new local account.";
  const error = o.error ? `<p class="error" role="alert">${escapeHtml(o.error)}</p>` : "";
  return page(
    title,
    `<h1>${title}</h1>
  <p>${lead}</p>
  ${error}
  <form method="post" action="/api/auth/local">
    <input type="hidden" name="purpose" value="${escapeHtml(o.purpose)}">
    <input type="hidden" name="then" value="${escapeHtml(o.then)}">
    <label for="email">Email</label>
    <input id="email" name="email" type="email" required autofocus autocomplete="email" value="${escapeHtml(o.email)}">
    <button type="submit">${reauth ? "Confirm" : "Sign in"}</button>
  </form>
  <p class="note">For local use and tests only: no password, no Google.</p>`,
  );
}

/**
 * The stand-in's consent screen, in place of Google's: a signed-in person lets
 * Hollyvane use the calendars of their (fake) Google account, then goes back to `back`.
 */
export function consentPage(o: { email: string; back: string }): string {
  return page(
    "Connect Google",
    `<h1>Connect Google</h1>
  <p>Hollyvane wants to see and change the calendars of <strong>${escapeHtml(o.email)}</strong> and keep files in its Drive.</p>
  <form method="post" action="/api/auth/google/grant">
    <input type="hidden" name="back" value="${escapeHtml(o.back)}">
    <button type="submit">Allow</button>
  </form>
  <p><a href="${escapeHtml(o.back)}">Cancel</a></p>
  <p class="note">For local use and tests only: this connects a made-up Google account kept by the stand-in.</p>`,
  );
}

function page(title: string, main: string): string {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title} · Hollyvane (local)</title>
<style>
  :root { color-scheme: light dark; font-family: system-ui, sans-serif; }
  body { display: grid; place-items: center; min-height: 100vh; margin: 0; background: Canvas; color: CanvasText; }
  main { width: min(24rem, 90vw); padding: 2rem; border: 1px solid color-mix(in srgb, CanvasText 15%, transparent); border-radius: 12px; }
  h1 { font-size: 1.3rem; margin: 0 0 .5rem; }
  p { line-height: 1.45; margin: 0 0 1rem; }
  label { display: block; font-weight: 600; margin-bottom: .35rem; }
  input[type=email] { box-sizing: border-box; width: 100%; padding: .55rem .65rem; font-size: 1rem; border-radius: 8px; border: 1px solid color-mix(in srgb, CanvasText 30%, transparent); background: Field; color: FieldText; }
  button { margin-top: 1rem; width: 100%; padding: .6rem; font-size: 1rem; font-weight: 600; border-radius: 8px; border: 0; background: #3b6fd8; color: white; cursor: pointer; }
  button:focus-visible, input:focus-visible, a:focus-visible { outline: 2px solid #3b6fd8; outline-offset: 2px; }
  .error { color: #c62828; }
  .note { font-size: .85rem; opacity: .75; margin-top: 1rem; }
</style>
</head>
<body>
<main>
  ${main}
</main>
</body>
</html>
`;
}
