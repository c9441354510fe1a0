// Two short chimes from sine tones. One audio context serves the page, made
// at the first chime; without audio support nothing plays and nothing throws.

let context: AudioContext | null | undefined;

function audio(): AudioContext | null {
  if (context === undefined) {
    try {
      const Ctor = (globalThis as { AudioContext?: typeof AudioContext }).AudioContext;
      context = Ctor ? new Ctor() : null;
    } catch {
      context = null;
    }
  }
  if (context && context.state === "suspended") context.resume().catch(() => undefined);
  return context;
}

function tone(ctx: AudioContext, frequency: number, at: number, length: number, peak: number): void {
  const start = ctx.currentTime + at;
  const osc = ctx.createOscillator();
  const gain = ctx.createGain();
  osc.type = "sine";
  osc.frequency.value = frequency;
  gain.gain.setValueAtTime(0, start);
  gain.gain.linearRampToValueAtTime(peak, start + 0.015);
  gain.gain.exponentialRampToValueAtTime(0.0001, start + length);
  osc.connect(gain).connect(ctx.destination);
  osc.start(start);
  osc.stop(start + length + 0.05);
}

export function finishChime(): void {
  try {
    const ctx = audio();
    if (!ctx) return;
    tone(ctx, 659.25, 0, 0.35, 0.07);
    tone(ctx, 987.77, 0.09, 0.5, 0.06);
  } catch {
    // A chime is never worth an error.
  }
}

export function levelChime(): void {
  try {
    const ctx = audio();
    if (!ctx) return;
    [523.25, 659.25, 783.99, 1046.5].forEach((f, n) => tone(ctx, f, 0.08 * n, 1.1 - 0.1 * n, 0.05));
  } catch {
    // A chime is never worth an error.
  }
}
