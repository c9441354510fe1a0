import { describe, expect, it } from "vitest";
import { isLoopbackHost } from "./loopback";
import { SERVER_MESSAGES, normalizeCode, normalizeServerUrl } from "./normalize";

describe("normalizeServerUrl", () => {
  it.each([
    ["hollyvane.app", "https://hollyvane.app"],
    ["  https://hollyvane.app/  ", "https://hollyvane.app"],
    ["sync.example.com/api/", "https://sync.example.com"],
    ["https://example.com/team/api", "https://example.com/team"],
    ["https://example.com/team///", "https://example.com/team"],
    ["https://example.com/api/api", "https://example.com/api"],
    ["HTTPS://Example.COM:8443/x?q=1#frag", "https://example.com:8443/x"],
    ["http://localhost:8787", "http://localhost:8787"],
    ["http://127.0.0.1:8787/", "http://127.0.0.1:8787"],
    ["http://127.3.2.1", "http://127.3.2.1"],
    ["http://[::1]:9000/api", "http://[::1]:9000"],
    ["http://LOCALHOST:1", "http://localhost:1"],
  ])("%j becomes %j", (input, expected) => {
    expect(normalizeServerUrl(input)).toBe(expected);
  });

  it.each([
    ["", SERVER_MESSAGES.empty],
    ["   ", SERVER_MESSAGES.empty],
    ["https://exa mple.com", SERVER_MESSAGES.unparsable],
    ["https://", SERVER_MESSAGES.unparsable],
    ["ftp://example.com", SERVER_MESSAGES.scheme],
    ["file:///etc/passwd", SERVER_MESSAGES.scheme],
    ["http://example.com", SERVER_MESSAGES.insecure],
    ["http://192.168.1.20:8787", SERVER_MESSAGES.insecure],
    ["http://10.0.0.1", SERVER_MESSAGES.insecure],
    ["http://localhost.example.com", SERVER_MESSAGES.insecure],
    ["http://128.0.0.1", SERVER_MESSAGES.insecure],
  ])("%j is refused with %j", (input, message) => {
    const result = normalizeServerUrl(input);
    expect(result).toBeInstanceOf(Error);
    expect((result as Error).message).toBe(message);
  });
});

describe("normalizeCode", () => {
  it.each([
    ["abcd efgh", "ABCD-EFGH"],
    ["ABCD-EFGH", "ABCD-EFGH"],
    [" ab-cd-ef-gh ", "ABCD-EFGH"],
    ["a2c4e6g8", "A2C4-E6G8"],
    ["ab.cd/ef_gh", "ABCD-EFGH"],
  ])("%j becomes %j", (input, expected) => {
    expect(normalizeCode(input)).toBe(expected);
  });

  it.each(["abc defg", "ABCD-EFGHI", "", "ÄBCD-EFGH", "----"])("%j is refused", (input) => {
    expect(normalizeCode(input)).toBeNull();
  });
});

describe("one loopback rule", () => {
  it.each([
    ["localhost", true],
    ["127.0.0.1", true],
    ["127.255.0.9", true],
    ["[::1]", true],
    ["localhost.", false],
    ["::1", false],
    ["127.0.0.1.example.com", false],
    ["0.0.0.0", false],
    ["[::ffff:127.0.0.1]", false],
  ])("%s → %s", (host, loopback) => {
    expect(isLoopbackHost(host)).toBe(loopback);
  });
});
