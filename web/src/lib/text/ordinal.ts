// English ordinals, for positions and for dates in rule texts.

/** "1st", "2nd", "3rd", "4th", "11th", "22nd"…; the sign is kept ("-1st"). */
export function ordinal(n: number): string {
  const abs = Math.abs(n);
  if (abs % 100 >= 11 && abs % 100 <= 13) return `${n}th`;
  switch (abs % 10) {
    case 1:
      return `${n}st`;
    case 2:
      return `${n}nd`;
    case 3:
      return `${n}rd`;
    default:
      return `${n}th`;
  }
}
