// The Inbox, Today, Upcoming and project lists.
import { Link, useParams } from "react-router";
import { useEngineRecords } from "../../../bindings/engineContext";
import { projectTables } from "../model/records/queries";
import { buttonClass } from "../../../ui/Button";
import { EmptyState } from "../../../ui/EmptyState";
import { PlaceholderPage } from "../../../ui/PlaceholderPage";

export type TaskListView = "inbox" | "today" | "upcoming" | "project";

const TITLES: Record<Exclude<TaskListView, "project">, { title: string; icon: "inbox" | "today" | "upcoming" }> = {
  inbox: { title: "Inbox", icon: "inbox" },
  today: { title: "Today", icon: "today" },
  upcoming: { title: "Upcoming", icon: "upcoming" },
};

function ProjectList() {
  const { id = "" } = useParams();
  const engine = useEngineRecords();
  const project = projectTables(engine).liveById.get(id);
  if (!project) {
    return (
      <PlaceholderPage title="Project" icon="folder">
        <EmptyState
          icon="folder"
          title="This project isn’t here"
          hint="It was deleted, or hasn’t synced to this device yet."
          action={
            <Link to="/inbox" className={buttonClass({ variant: "secondary" })}>
              Go to the Inbox
            </Link>
          }
          className="page__empty"
        />
      </PlaceholderPage>
    );
  }
  return <PlaceholderPage title={project.name} icon="list" dot={`var(--color-cat-${project.colour.key})`} />;
}

export function TaskListPage({ view }: { view: TaskListView }) {
  if (view === "project") return <ProjectList />;
  const { title, icon } = TITLES[view];
  return <PlaceholderPage title={title} icon={icon} />;
}
