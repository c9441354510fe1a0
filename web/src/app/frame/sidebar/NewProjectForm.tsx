// The inline form that adds a project under the Projects heading. Enter, or
// leaving the field, adds it when the name is not blank; Escape cancels.
import { useRef, useState } from "react";
import { useEngine } from "../../../bindings/engineContext";
import { createProject } from "../../../features/tasks";
import { Input } from "../../../ui/Input";
import "./NewProjectForm.css";

export function NewProjectForm({ onDone }: { onDone: () => void }) {
  const engine = useEngine(false);
  const [name, setName] = useState("");
  const finished = useRef(false);

  const finish = (create: boolean): void => {
    if (finished.current) return;
    finished.current = true;
    const trimmed = name.trim();
    if (create && trimmed !== "") {
      createProject(engine, trimmed).catch((error: unknown) => console.error("Hollyvane: couldn't add the project", error));
    }
    onDone();
  };

  return (
    <form
      className="nav-new-project"
      onSubmit={(e) => {
        e.preventDefault();
        finish(true);
      }}
    >
      <Input
        autoFocus
        size="sm"
        value={name}
        placeholder="Project name"
        aria-label="New project name"
        maxLength={200}
        onChange={(e) => setName(e.target.value)}
        onBlur={() => finish(true)}
        onKeyDown={(e) => {
          if (e.key !== "Escape") return;
          e.preventDefault();
          e.stopPropagation();
          finish(false);
        }}
      />
    </form>
  );
}
