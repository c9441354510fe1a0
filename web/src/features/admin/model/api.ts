// The service's owner console calls: one request helper with the page's
// authentication, and one function per call. Every id put into a path is
// encoded, feedback ids included, so no id can reach another endpoint.
import { apiConfig, authOptions, ensureOk, type ApiConfig } from "../../../core/api";
import { asList, isObj, type Obj } from "./read";

export type Fetcher = (input: string, init: RequestInit) => Promise<Response>;

export type Query = Record<string, string | number | null | undefined>;

/** "?a=1&b=2" from the parameters that are not empty; "" when none is. */
export function queryString(params: Query): string {
  const q = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value === null || value === undefined || value === "") continue;
    q.append(key, String(value));
  }
  const s = q.toString();
  return s ? `?${s}` : "";
}

const seg = (id: string) => encodeURIComponent(id);

/** A user's detail with the nested `user` fields lifted (the top level wins) and its lists read. */
export function readUserDetail(reply: unknown): Obj {
  if (!isObj(reply)) return { devices: [], jobs: [], usage: [] };
  const { user, ...rest } = reply;
  const lifted: Record<string, unknown> = { ...(isObj(user) ? user : {}), ...rest };
  lifted.devices = asList(rest.devices);
  lifted.jobs = asList(rest.jobs);
  lifted.usage = asList(rest.usage);
  return lifted;
}

export type FeedbackStatus = "new" | "read" | "done";

export function createAdminApi(config: ApiConfig = apiConfig, fetcher: Fetcher = (input, init) => fetch(input, init)) {
  async function call(method: string, path: string, body?: unknown): Promise<unknown> {
    const headers: Record<string, string> = body === undefined ? {} : { "Content-Type": "application/json" };
    const auth = authOptions(headers, config);
    const response = await ensureOk(
      await fetcher(`${config.base}${path}`, {
        method,
        headers: auth.headers,
        credentials: auth.credentials,
        ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      }),
    );
    const text = await response.text();
    return text === "" ? null : (JSON.parse(text) as unknown);
  }

  return {
    overview: () => call("GET", "/admin/overview"),
    alerts: () => call("GET", "/admin/alerts"),
    runAlertChecks: () => call("POST", "/admin/alerts/check"),
    testEmail: () => call("POST", "/admin/alerts/test-email"),
    allowlist: async () => asList(await call("GET", "/admin/allowlist")),
    allow: (email: string, note: string) => call("POST", "/admin/allowlist", { email, note }),
    disallow: (email: string) => call("DELETE", `/admin/allowlist/${seg(email)}`),
    waitlist: async () => asList(await call("GET", "/admin/waitlist")),
    removeFromWaitlist: (email: string) => call("DELETE", `/admin/waitlist/${seg(email)}`),
    users: async () => asList(await call("GET", "/admin/users")),
    user: async (id: string) => readUserDetail(await call("GET", `/admin/users/${seg(id)}`)),
    disable: (id: string) => call("POST", `/admin/users/${seg(id)}/disable`),
    enable: (id: string) => call("POST", `/admin/users/${seg(id)}/enable`),
    signOutEverywhere: (id: string) => call("POST", `/admin/users/${seg(id)}/signout`),
    deleteUser: (id: string) => call("DELETE", `/admin/users/${seg(id)}`),
    signOutDevice: (id: string, device: string) => call("DELETE", `/admin/users/${seg(id)}/devices/${seg(device)}`),
    failingJobs: async () => asList(await call("GET", `/admin/jobs${queryString({ failing: 1 })}`)),
    retryJob: (user: string, kind: string) => call("POST", `/admin/jobs/${seg(user)}/${seg(kind)}/retry`),
    trash: async () => asList(await call("GET", "/admin/trash")),
    purge: (user: string) => call("POST", `/admin/trash/${seg(user)}/purge`),
    auditPage: async (before: number | string | null, limit = 50) => asList(await call("GET", `/admin/audit${queryString({ before, limit })}`)),
    traffic: (q: { from: string; to: string; source?: string | null; campaign?: string | null }) => call("GET", `/admin/traffic${queryString(q)}`),
    search: (q: { from: string; to: string }) => call("GET", `/admin/search${queryString(q)}`),
    pullSearch: () => call("POST", "/admin/search/refresh"),
    errors: async (status: "open" | "resolved" | "all") => asList(await call("GET", `/admin/errors${queryString({ status })}`)),
    resolve: (fingerprint: string) => call("POST", `/admin/errors/${seg(fingerprint)}/resolve`),
    reopen: (fingerprint: string) => call("POST", `/admin/errors/${seg(fingerprint)}/reopen`),
    errorSummary: () => call("GET", "/admin/errors/summary"),
    feedback: async (status: FeedbackStatus | "all") => asList(await call("GET", `/admin/feedback${queryString({ status })}`)),
    setFeedbackStatus: (id: string, status: FeedbackStatus) => call("POST", `/admin/feedback/${seg(id)}/status`, { status }),
    deleteFeedback: (id: string) => call("DELETE", `/admin/feedback/${seg(id)}`),
    screenshotUrl: (id: string) => `${config.base}/admin/feedback/${seg(id)}/screenshot`,
    reauthUrl: () => `${config.base}/auth/google/start${queryString({ purpose: "reauth" })}`,
  };
}

export type AdminApi = ReturnType<typeof createAdminApi>;

/** The console's calls over the page's API configuration. */
export const adminApi: AdminApi = createAdminApi();
