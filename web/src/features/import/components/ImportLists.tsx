// The "Left out" and "Good to know" lists of an import.
export function ImportLists({ leftOut, goodToKnow }: { leftOut: string[]; goodToKnow: string[] }) {
  return (
    <>
      {leftOut.length > 0 && (
        <section className="import-list">
          <h3>Left out</h3>
          <ul>
            {leftOut.map((l) => (
              <li key={l}>{l}</li>
            ))}
          </ul>
        </section>
      )}
      {goodToKnow.length > 0 && (
        <section className="import-list">
          <h3>Good to know</h3>
          <ul>
            {goodToKnow.map((l) => (
              <li key={l}>{l}</li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

