// The inline form that adds a project under the Projects heading: a name and
// a colour, starting with the next free one. Enter, or leaving the form,
// adds it when the name is not blank; Escape cancels.
import { useRef, useState } from "react";
import { useEngine } from "../../../bindings/engineContext";
import { createProject, liveProjects, ProjectColourPicker } from "../../../features/tasks";
import { nextProjectColour } from "../../../lib/theme/projectColours";
import type { ProjectColourKey } from "../../../lib/theme/palettes";
import { Input } from "../../../ui/Input";
import "./NewProjectForm.css";

export function NewProjectForm({ onDone }: { onDone: () => void }) {
  const engine = useEngine(false);
  const [name, setName] = useState("");
  const [colour, setColour] = useState<ProjectColourKey>(() => nextProjectColour(liveProjects(engine).map((p) => p.colour.light)).key);
  const finished = useRef(false);

  const finish = (create: boolean): void => {
    if (finished.current) return;
    finished.current = true;
    const trimmed = name.trim();
    if (create && trimmed !== "") {
      createProject(engine, trimmed, colour).catch((error: unknown) => console.error("Hollyvane: couldn't add the project", error));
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
      onBlur={(e) => {
        // Leaving the whole form adds the project; moving between its name and colours does not.
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) finish(true);
      }}
      onKeyDown={(e) => {
        if (e.key !== "Escape") return;
        e.preventDefault();
        e.stopPropagation();
        finish(false);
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
      />
      <ProjectColourPicker value={colour} onChange={setColour} others={liveProjects(engine)} label="Colour" />
    </form>
  );
}
