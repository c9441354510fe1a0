// The ready application: the providers through which pages reach the
// engine, the signed-in user, the note bodies and the attachments, around
// the application frame.
import { AttachmentsContext } from "../bindings/attachmentsContext";
import { BodiesContext } from "../bindings/bodiesContext";
import { MeContext } from "../bindings/identity";
import type { ReadyState } from "./boot/states";
import { EngineContext } from "../bindings/engineContext";
import { AppRouter, ROUTER_BASE } from "./frame/AppRouter";
import { replaceStartAddress } from "./frame/startPage";
import { general } from "./theme/general";
import { MoveDialog } from "./moved/MoveDialog";
import { useMemo, useState } from "react";
import { AccountActionsContext } from "../features/account";
import type { Invoke } from "../core/platform";
import { accountActions } from "./boot/accountActions";

export interface ReadyAppProps {
  ready: ReadyState;
  /** A browser's moved service, while one is known. */
  moveAddress: string | null;
  /** The desktop shell, null in a browser. */
  shell?: Invoke | null;
}

export function ReadyApp({ ready, moveAddress, shell = null }: ReadyAppProps) {
  const { account, dbs } = ready.location;
  const actions = useMemo(() => accountActions({ account, dbs }, shell), [account, dbs, shell]);
  // Once, before the router reads the address.
  useState(() => replaceStartAddress(ROUTER_BASE, general.get(ready.engine).startPage));
  return (
    <AccountActionsContext.Provider value={actions}>
      <EngineContext.Provider value={ready.engine}>
        <MeContext.Provider value={ready.me}>
          <BodiesContext.Provider value={ready.bodies}>
            <AttachmentsContext.Provider value={ready.attachments}>
              <AppRouter
                me={ready.me}
                desktop={ready.desktop}
                moveDialog={
                  moveAddress ? (
                    <MoveDialog address={moveAddress} engine={ready.engine} bodies={ready.bodies} attachments={ready.attachments} />
                  ) : null
                }
              />
            </AttachmentsContext.Provider>
          </BodiesContext.Provider>
        </MeContext.Provider>
      </EngineContext.Provider>
    </AccountActionsContext.Provider>
  );
}
