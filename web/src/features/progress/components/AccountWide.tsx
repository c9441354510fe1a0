// The chip on figures a project scope leaves alone.
import { Chip } from "../../../ui/Badge";

export function AccountWide() {
  return (
    <Chip className="progress-account-wide" title="Not filtered by project: this counts everything you do.">
      account-wide
    </Chip>
  );
}
