import type { Authenticator } from "../auth/authenticate.js";
import { readJsonObject } from "../http/body.js";
import type { Router } from "../http/router.js";
import type { FakeGoogle } from "./fakeGoogle.js";

export interface CalendarRouteDeps {
  auth: Authenticator;
  google: FakeGoogle;
}

/** The calendar endpoints, answered from the account's fake Google. */
export function calendarRoutes(router: Router, d: CalendarRouteDeps): void {
  const accountOf = (req: Parameters<Authenticator["request"]>[0]): string => d.auth.request(req).account.id;

  router.get("/api/calendar/calendars", ({ req }) => d.google.calendars(accountOf(req)));

  router.get("/api/calendar/events", ({ req, url }) =>
    d.google.events(accountOf(req), url.searchParams.get("from") ?? "", url.searchParams.get("to") ?? ""),
  );

  router.patch("/api/calendar/events/:cal/:id", async ({ req, params }) => {
    const account = accountOf(req);
    const body = await readJsonObject(req);
    return d.google.patch(account, params[0]!, params[1]!, body);
  });

  router.delete("/api/calendar/events/:cal/:id", ({ req, res, params }) => {
    d.google.remove(accountOf(req), params[0]!, params[1]!);
    res.writeHead(204).end();
    return undefined;
  });

  router.get("/api/calendar/status", ({ req }) => d.google.status(accountOf(req)));

  router.post("/api/calendar/refresh", ({ req }) => d.google.refresh(accountOf(req)));
}
