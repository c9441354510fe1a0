// The one task sheet: shows the task the ticket store names, and closes
// when the route changes.
import { useEffect, useRef } from "react";
import { useLocation, useNavigate } from "react-router";
import { TaskSheet } from "../../../features/tasks";
import { clearTicketId, setTicketId, useTicketId } from "../../overlays/ticket";
import { OverlayBoundary } from "./OverlayBoundary";

export function TaskSheetHost() {
  const id = useTicketId();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const shownOn = useRef(pathname);

  useEffect(() => {
    if (shownOn.current !== pathname) {
      shownOn.current = pathname;
      clearTicketId();
    }
  }, [pathname]);

  if (id === null) return null;
  return (
    <OverlayBoundary onFailure={clearTicketId}>
      <TaskSheet
        id={id}
        onOpen={setTicketId}
        onClose={clearTicketId}
        onOpenPage={(taskId) => {
          clearTicketId();
          void navigate(`/task/${encodeURIComponent(taskId)}`);
        }}
      />
    </OverlayBoundary>
  );
}
