// The owner's console at /admin.
import { AdminConsole } from "../components/AdminConsole";

export default function AdminPage() {
  return <AdminConsole />;
}
