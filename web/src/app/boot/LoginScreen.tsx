// A browser the service does not know signs in here. Sign-in happens at the
// service, which returns to the application with a session, or with an error
// code this page explains. When the service takes no new accounts, the page
// offers its waitlist.
import { useEffect, useState } from "react";
import { serviceApi } from "../../core/api/service";
import { fetchSignupStatus as fetchStatus, type SignupStatus, type WaitlistReason } from "../../core/api/signup";
import { arrivedByMove } from "../moved/arrival";
import { ArrivedNotice, MovedNotice, useMoveRedirect } from "../moved/notices";
import { Button, buttonClass, useRootFlag, Wordmark } from "../../ui";
import { storedAttribution, withAttribution } from "./attribution";
import { PRIVACY_URL, TERMS_URL } from "./links";
import { loginErrorCode, loginErrorMessage, signupHint } from "./loginMessages";
import { ScreenCard, ScreenMessage } from "./ScreenCard";
import { WaitlistForm } from "./WaitlistForm";
import "./LoginScreen.css";

export { PRIVACY_URL, TERMS_URL };

export interface LoginScreenProps {
  error?: string | undefined;
  /** The sign-up status request; the service's unless a test gives another. */
  fetchSignupStatus?: () => Promise<SignupStatus | null>;
  joinWaitlist?: (email: string, reason: WaitlistReason) => Promise<void>;
}

export function LoginScreen({ error, fetchSignupStatus = fetchStatus, joinWaitlist }: LoginScreenProps) {
  useRootFlag("data-login");
  const moved = useMoveRedirect();
  const [status, setStatus] = useState<SignupStatus | null>(null);
  const [asked, setAsked] = useState<WaitlistReason | null>(null);

  // Asked once; a failure only leaves out what depends on it.
  useEffect(() => {
    let live = true;
    fetchSignupStatus().then(
      (s) => {
        if (live) setStatus(s);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [fetchSignupStatus]);

  const code = loginErrorCode(error, typeof location !== "undefined" ? location.search : "");
  const message = code !== null ? loginErrorMessage(code, status?.mode ?? null) : null;
  const waitlist = message?.waitlist ?? asked;
  const hint = signupHint(status);
  const href = withAttribution(serviceApi.googleStartUrl(), storedAttribution());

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
      {waitlist && (
        <div className="login__waitlist">
          <WaitlistForm reason={waitlist} heading={!message?.waitlist} join={joinWaitlist} />
          <p className="login__already">Already have an account?</p>
        </div>
      )}
      <div className="boot-card__actions">
        <a className={buttonClass({ variant: "primary", size: "lg" })} href={href}>
          Sign in with Google
        </a>
        {!waitlist && hint && <p className="login__hint">{hint}</p>}
        {!waitlist && status?.mode === "open" && (
          <Button
            variant="link"
            className="login__waitlist-link"
            onClick={() => setAsked(status.accepting ? "google" : status.reason === "paused" ? "paused" : "capacity")}
          >
            {status.accepting ? "Google says sign-in is unavailable? Join the waitlist" : "New here? Join the waitlist"}
          </Button>
        )}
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
