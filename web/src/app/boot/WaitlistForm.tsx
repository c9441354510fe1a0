// The waitlist form of the sign-in page: one address, checked here before
// it is sent; a failure keeps what was typed.
import { useState, type FormEvent } from "react";
import { joinWaitlist as joinWaitlistCall, type WaitlistReason } from "../../core/api/signup";
import { Button, Input } from "../../ui";
import { BAD_ADDRESS, WAITLIST_HEADINGS, isEmailAddress, waitlistFailureText } from "./loginMessages";
import { PRIVACY_URL } from "./links";

export interface WaitlistFormProps {
  reason: WaitlistReason;
  /** Left out when the error above already invites to the waitlist. */
  heading: boolean;
  join?: (email: string, reason: WaitlistReason) => Promise<void>;
}

export function WaitlistForm({ reason, heading, join = joinWaitlistCall }: WaitlistFormProps) {
  const [email, setEmail] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [joined, setJoined] = useState<string | null>(null);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    if (!isEmailAddress(email)) {
      setError(BAD_ADDRESS);
      return;
    }
    const address = email.trim();
    setBusy(true);
    join(address, reason).then(
      () => {
        setBusy(false);
        setJoined(address);
      },
      (failure: unknown) => {
        setBusy(false);
        setError(waitlistFailureText(failure));
      },
    );
  };

  if (joined !== null) {
    return (
      <p className="waitlist__done" role="status">
        <strong>You’re on the list.</strong> We’ll email {joined} when there’s room. Nothing else to do for now.
      </p>
    );
  }

  return (
    <form className="waitlist" aria-label="Waitlist" onSubmit={submit} noValidate>
      {heading && <h2 className="waitlist__heading">{WAITLIST_HEADINGS[reason]}</h2>}
      {reason === "google" && (
        <p className="waitlist__text">
          If Google said sign-in is temporarily disabled for Hollyvane, we’ve reached the number of new people Google
          allows for now. Leave your email and we’ll write when you can join.
        </p>
      )}
      <Input
        size="lg"
        type="email"
        aria-label="Your email"
        autoComplete="email"
        placeholder="you@example.com"
        value={email}
        aria-invalid={error !== null}
        aria-describedby={error !== null ? "waitlist-error" : undefined}
        onChange={(e) => {
          setEmail(e.target.value);
          setError(null);
        }}
      />
      {error !== null && (
        <p id="waitlist-error" className="waitlist__error" role="alert">
          {error}
        </p>
      )}
      <Button type="submit" variant="secondary" size="lg" busy={busy} className="waitlist__submit">
        Join the waitlist
      </Button>
      <p className="waitlist__note">
        We only use this address to tell you when there’s room, and remove it once you sign up.{" "}
        <a href={PRIVACY_URL} target="_blank" rel="noreferrer">
          Privacy
        </a>
      </p>
    </form>
  );
}
