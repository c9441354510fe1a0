// Operator actions: one call, a toast for the outcome, and the frame told of
// a refusal instead of a toast.
import { useCallback, useState } from "react";
import { toast } from "../../../ui";
import { failureText } from "../model/access";
import { useAdmin } from "./context";

export function useAction() {
  const { offerError } = useAdmin();
  const [busy, setBusy] = useState<string | null>(null);
  const run = useCallback(
    async <T,>(id: string, call: () => Promise<T>, failTitle: string): Promise<T | undefined> => {
      setBusy(id);
      try {
        return await call();
      } catch (err) {
        if (!offerError(err)) toast({ title: failTitle, description: failureText(err), tone: "danger" });
        return undefined;
      } finally {
        setBusy((b) => (b === id ? null : b));
      }
    },
    [offerError],
  );
  return { busy, run };
}
