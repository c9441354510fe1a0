// What stands in the console's place for anyone it is not for, or when it
// cannot open. The not-found view says nothing of a console.
import { Link } from "react-router";
import { EmptyState, buttonClass } from "../../../ui";

export function NeedsConnection() {
  return (
    <EmptyState
      icon="sync"
      title="Admin needs a connection"
      hint="It shows live numbers from the server; come back when you’re online."
      className="page__empty"
    />
  );
}

export function NotFound() {
  return (
    <EmptyState
      icon="search"
      title="Page not found"
      hint="There’s nothing at this address."
      className="page__empty"
      action={
        <Link to="/" className={buttonClass({ variant: "primary" })}>
          Go to Hollyvane
        </Link>
      }
    />
  );
}

export function OnTheWeb() {
  return (
    <EmptyState
      icon="shield"
      title="Admin is on the web"
      hint="For safety, the admin pages only open in Hollyvane on the web, after a fresh Google sign-in."
      className="page__empty"
    />
  );
}

export function ConfirmItsYou({ href }: { href: string }) {
  return (
    <EmptyState
      icon="lock"
      title="Confirm it’s you"
      hint="The admin pages need a fresh Google sign-in. It lasts 15 minutes, then you’ll be asked again."
      className="page__empty"
      action={
        <a href={href} className={buttonClass({ variant: "primary" })}>
          Sign in with Google
        </a>
      }
    />
  );
}
