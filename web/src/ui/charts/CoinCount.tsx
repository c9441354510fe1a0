// A number of coins: the coin glyph and the number, read as "12 coins".
import "./progress.css";

const grouping = new Map<string, Intl.NumberFormat>();

function grouped(n: number): string {
  const key = "default";
  let f = grouping.get(key);
  if (!f) {
    f = new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 });
    grouping.set(key, f);
  }
  return f.format(n);
}

export function CoinCount({ n }: { n: number }) {
  const text = Number.isFinite(n) ? grouped(n) : "–";
  return (
    <span className="coin-count">
      <span className="coin-count__glyph" aria-hidden="true">
        🪙
      </span>
      <span aria-hidden="true">{text}</span>
      <span className="sr-only">
        {text} {Math.abs(n) === 1 ? "coin" : "coins"}
      </span>
    </span>
  );
}
