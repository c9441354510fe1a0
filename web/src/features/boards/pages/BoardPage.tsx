// A board: all boards, the Inbox's, or a project's.
import { useParams } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { projectTables } from "../../tasks";
import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export default function BoardPage() {
  const { id = "all" } = useParams();
  const engine = useEngineRecords();
  if (id === "all") return <PlaceholderPage title="All boards" icon="board" />;
  if (id === "inbox") return <PlaceholderPage title="Inbox board" icon="board" />;
  const project = projectTables(engine).liveById.get(id);
  return (
    <PlaceholderPage
      title={project ? `${project.name} board` : "Board"}
      icon="board"
      {...(project ? { dot: `var(--color-cat-${project.colour.key})` } : {})}
    />
  );
}
