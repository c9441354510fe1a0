// A browser context signed in to the stand-in with a session cookie, as
// after a sign-in in that browser.
import type { BrowserContext } from "playwright-core";
import type { ServiceProcess } from "../src/test/standIn";
import { keyBetween } from "../src/lib/orderKeys";
import { DEFAULT_TEMPLATES, TEMPLATES_FOLDER_ID, TEMPLATES_FOLDER_NAME, defaultTemplateId } from "../src/features/notes/model/templates/defaults";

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

/**
 * Gives the account the default templates and their folder, which the app
 * adds after its first sync. An account with some history has them; on a new
 * one they would arrive in the middle of a test, moving the rows under the
 * pointer and adding notes to a graph already laid out.
 */
export async function withDefaultTemplates(service: Pick<ServiceProcess, "control">, account: string): Promise<void> {
  const folder = { name: TEMPLATES_FOLDER_NAME, parent_id: null, order: keyBetween(null, null), created_at: Date.now(), deleted_at: null };
  await service.control("POST", "write", { account, cells: Object.entries(folder).map(([f, v]) => ({ t: "folder", id: TEMPLATES_FOLDER_ID, f, v })) });
  for (const t of DEFAULT_TEMPLATES) {
    await service.control("POST", "seed-note", { account, id: defaultTemplateId(t.slug), title: t.title, text: t.text, folder_id: TEMPLATES_FOLDER_ID });
  }
}

/** Makes fresh accounts named `name-<pid>-<n>`, each past its first-run setup and with the default templates, on the fixture's stand-in. */
export function accountsPastSetup(fixture: { readonly server: Pick<ServiceProcess, "control"> }, name: string): () => Promise<string> {
  let made = 0;
  return async () => {
    const email = `${name}-${process.pid}-${++made}@test.localhost`;
    const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
    await pastSetup(fixture.server, id);
    await withDefaultTemplates(fixture.server, id);
    return id;
  };
}
