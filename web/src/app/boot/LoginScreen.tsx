// A browser the service does not know signs in here. Sign-in happens at the
// service, which returns to the application with a session.
import { serviceApi } from "../../core/api/service";
import { arrivedByMove } from "../moved/arrival";
import { ArrivedNotice, MovedNotice, useMoveRedirect } from "../moved/notices";
import { buttonClass, useRootFlag, Wordmark } from "../../ui";
import { ScreenCard, ScreenMessage } from "./ScreenCard";
import { loginErrorCode, loginErrorMessage } from "./loginMessages";

export const TERMS_URL = "https://hollyvane.app/terms";
export const PRIVACY_URL = "/privacy.html";

export function LoginScreen({ error }: { error?: string | undefined }) {
  useRootFlag("data-login");
  const moved = useMoveRedirect();
  const code = loginErrorCode(error, typeof location !== "undefined" ? location.search : "");
  const message = code !== null ? loginErrorMessage(code) : null;
  return (
    <ScreenCard narrow label="Sign in">
      <div className="boot-card__head">
        <h1 className="boot-card__title">
          <Wordmark height={40} />
        </h1>
        <p className="boot-card__lead">Notes, tasks and calendar.</p>
      </div>
      {moved ? <MovedNotice address={moved} /> : arrivedByMove() && !message ? <ArrivedNotice /> : null}
      {message && <ScreenMessage tone={message.tone}>{message.text}</ScreenMessage>}
      <div className="boot-card__actions">
        <a className={buttonClass({ variant: "primary", size: "lg" })} href={serviceApi.googleStartUrl()}>
          Sign in with Google
        </a>
      </div>
      <p className="boot-card__footer">
        By signing in you agree to the{" "}
        <a href={TERMS_URL} target="_blank" rel="noreferrer">
          Terms
        </a>{" "}
        and{" "}
        <a href={PRIVACY_URL} target="_blank" rel="noreferrer">
          Privacy policy
        </a>
        .
      </p>
    </ScreenCard>
  );
}
