// A browser context signed in to the stand-in with a session cookie, as
// after a sign-in in that browser.
import type { BrowserContext } from "playwright-core";
import type { ServiceProcess } from "../src/test/standIn";

/** Signs the context in as the account; resolves with the session's device id. */
export async function signIn(context: BrowserContext, service: Pick<ServiceProcess, "origin" | "control">, account: string): Promise<string> {
  const session = await service.control<{ cookie: string; device_id: string }>("POST", "session", { account });
  const [name, ...value] = session.cookie.split("=");
  await context.addCookies([{ name: name!, value: value.join("="), url: service.origin }]);
  return session.device_id;
}

/**
 * Marks the account past its first-run setup, as an account with some history
 * is; on a new, empty account the setup would open over the page under test.
 */
export async function pastSetup(service: Pick<ServiceProcess, "control">, account: string): Promise<void> {
  await service.control("POST", "write", { account, cells: [{ t: "setting", id: "onboarding", f: "setup_done", v: true }] });
}

/** Marks the pages' one-time hints as dismissed, as someone who has used those pages has. */
export async function pastHints(service: Pick<ServiceProcess, "control">, account: string, hints: readonly string[]): Promise<void> {
  const cells = hints.map((hint) => ({ t: "setting", id: "onboarding", f: `hint_${hint}`, v: true }));
  await service.control("POST", "write", { account, cells });
}

/** Makes fresh accounts named `name-<pid>-<n>`, each past its first-run setup, on the fixture's stand-in. */
export function accountsPastSetup(fixture: { readonly server: Pick<ServiceProcess, "control"> }, name: string): () => Promise<string> {
  let made = 0;
  return async () => {
    const email = `${name}-${process.pid}-${++made}@test.localhost`;
    const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
    await pastSetup(fixture.server, id);
    return id;
  };
}
