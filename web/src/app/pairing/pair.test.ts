import { describe, expect, it } from "vitest";
import { PAIR_MESSAGES, PairError, pair, pairFailureMessage } from "./pair";

const SERVER = "https://sync.example.com";

function reply(status: number, body: unknown, raw?: string): Response {
  return new Response(raw ?? JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
}

/** A fetcher that answers /health as given and the pair request with `answer`. */
function service(answer: (url: string, init?: RequestInit) => Promise<Response>, health: unknown = { ok: true }) {
  const seen: { url: string; init?: RequestInit }[] = [];
  const fetcher = async (url: string, init?: RequestInit): Promise<Response> => {
    seen.push({ url, init });
    if (url.endsWith("/api/health")) return reply(200, health);
    return answer(url, init);
  };
  return { fetcher, seen };
}

describe("pair failure messages", () => {
  it.each([
    [426, { error: "update_required" }, PAIR_MESSAGES.tooOld],
    [401, { error: "unauthorized" }, PAIR_MESSAGES.wrongCode],
    [400, { error: "name must be 1 to 64 characters" }, "Name must be 1 to 64 characters."],
    [400, { error: "" }, "The server couldn’t pair this device (400)."],
    [400, undefined, `No Hollyvane server found at ${SERVER}.`],
    [400, {}, "The server couldn’t pair this device (400)."],
    [404, { error: "not_found" }, `No Hollyvane server found at ${SERVER}.`],
    [502, undefined, `No Hollyvane server found at ${SERVER}.`],
    [429, { error: "too_many_attempts", retry_after: 30 }, "The server couldn’t pair this device (429: too_many_attempts)."],
    [500, { message: "boom" }, "The server couldn’t pair this device (500)."],
    [200, { user: {} }, "The server couldn’t pair this device (200)."],
  ])("status %i with %j", (status, body, message) => {
    expect(pairFailureMessage(status, body, SERVER)).toBe(message);
  });
});

describe("pair", () => {
  it("sends the code and name without cookies or a token, and reads the token and user", async () => {
    const { fetcher, seen } = service(async () => reply(200, { token: "tok", user: { id: "u1", email: 7 } }));
    const paired = await pair(SERVER, "ABCD-EFGH", "Desk", { fetcher });
    expect(paired).toEqual({ serverUrl: SERVER, token: "tok", user: { id: "u1", email: "" } });
    const request = seen.find((s) => s.url === `${SERVER}/api/devices/pair`)!;
    expect(request.init?.method).toBe("POST");
    expect(request.init?.credentials).toBe("omit");
    expect(JSON.parse(String(request.init?.body))).toEqual({ code: "ABCD-EFGH", name: "Desk" });
    const headers = request.init?.headers as Record<string, string>;
    expect(headers["X-Hollyvane-Client"]).toBe("desktop/0.6.0");
    expect(headers.Authorization).toBeUndefined();
  });

  it("takes no user when the reply names none", async () => {
    const { fetcher } = service(async () => reply(201, { token: "tok", user: { email: "x@y" } }));
    expect((await pair(SERVER, "ABCD-EFGH", "Desk", { fetcher })).user).toBeNull();
  });

  it("pairs a moved service at its new address", async () => {
    const { fetcher, seen } = service(async () => reply(200, { token: "tok" }), { ok: true, moved_to: "https://new.example.com/" });
    const paired = await pair(SERVER, "ABCD-EFGH", "Desk", { fetcher });
    expect(paired.serverUrl).toBe("https://new.example.com");
    expect(seen.map((s) => s.url)).toEqual([`${SERVER}/api/health`, "https://new.example.com/api/devices/pair"]);
  });

  it("ignores a move to an insecure address", async () => {
    const { fetcher } = service(async () => reply(200, { token: "tok" }), { moved_to: "http://evil.example.com" });
    expect((await pair(SERVER, "ABCD-EFGH", "Desk", { fetcher })).serverUrl).toBe(SERVER);
  });

  it.each([
    ["a network failure", async () => Promise.reject(new TypeError("fetch failed"))],
    [
      "the time limit",
      (_url: string, init?: RequestInit) =>
        new Promise<Response>((_, reject) => init?.signal?.addEventListener("abort", () => reject(new Error("aborted")))),
    ],
  ])("reports %s as an unreachable server", async (_name, answer) => {
    const { fetcher } = service(answer);
    const failure = await pair(SERVER, "ABCD-EFGH", "Desk", { fetcher, limitMs: 20 }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(PairError);
    expect((failure as Error).message).toBe(PAIR_MESSAGES.unreachable(SERVER));
  });

  it("reports an HTML 404 page as no server", async () => {
    const { fetcher } = service(async () => reply(404, null, "<html>Not found</html>"));
    await expect(pair(SERVER, "ABCD-EFGH", "Desk", { fetcher })).rejects.toThrow(`No Hollyvane server found at ${SERVER}.`);
  });
});
