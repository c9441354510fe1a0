// Who the account section says is signed in.
import type { Me } from "../../../core/api/service";

export interface IdentitySources {
  me: Me | null;
  desktopAccountEmail?: string | null;
  storedEmail?: string | null;
  desktopDeviceName?: string | null;
}

/** The first name available, down to "This device". */
export function identityName(s: IdentitySources): string {
  const candidates = [
    s.me?.user?.email,
    s.desktopAccountEmail,
    s.storedEmail,
    s.me?.google.email,
    s.me?.device?.name,
    s.desktopDeviceName,
  ];
  for (const c of candidates) if (c) return c;
  return "This device";
}
