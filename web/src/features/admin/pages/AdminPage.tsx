// The admin console is the owner's, in a browser; anyone else is told it is
// not available here. The console checks `/me` again itself.
import { isOwnerInBrowser, useFrameEnv } from "../../../bindings/env";
import { EmptyState } from "../../../ui/EmptyState";
import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function AdminPage() {
  const { me } = useFrameEnv();
  if (isOwnerInBrowser(me)) return <PlaceholderPage title="Admin" icon="shield" />;
  return (
    <PlaceholderPage title="Admin" icon="shield">
      <EmptyState
        icon="lock"
        title="Not available"
        hint="The admin console is open only to the owner of this Hollyvane server, signed in through a browser."
        className="page__empty"
      />
    </PlaceholderPage>
  );
}
