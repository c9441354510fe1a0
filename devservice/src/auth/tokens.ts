import { createHash, randomBytes } from "node:crypto";

/** A fresh secret: a short prefix that tells its kind, then 32 random bytes. */
export function newSecret(prefix: string): string {
  return prefix + randomBytes(32).toString("base64url");
}

/** Only this digest is stored; the secret itself is handed out once. */
export function hashSecret(secret: string): string {
  return createHash("sha256").update(secret, "utf8").digest("hex");
}
