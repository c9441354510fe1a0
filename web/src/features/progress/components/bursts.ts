// The two canvas animations: confetti for a level or a boss, coins rising
// for a completion. Each burst gets its own canvas over the window, removed
// when it ends; nothing is drawn for subtle celebrations or reduced motion,
// and nothing here ever throws.
import type { Celebrate } from "../model/settings";
import { COIN } from "../model/texts";

type Step = (ctx: CanvasRenderingContext2D, elapsed: number, width: number, height: number) => boolean;

function reducedMotion(): boolean {
  try {
    return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches === true;
  } catch {
    return false;
  }
}

function canAnimate(strength: Celebrate): boolean {
  return strength !== "subtle" && typeof document !== "undefined" && typeof window !== "undefined" && !reducedMotion();
}

/** Runs one animation on a fresh canvas; resolves the canvas for tests. */
function runCanvas(step: Step): HTMLCanvasElement | null {
  try {
    const canvas = document.createElement("canvas");
    const width = window.innerWidth;
    const height = window.innerHeight;
    const ratio = Math.min(2, window.devicePixelRatio || 1);
    canvas.className = "game-burst";
    canvas.setAttribute("aria-hidden", "true");
    Object.assign(canvas.style, { position: "fixed", inset: "0", width: `${width}px`, height: `${height}px`, pointerEvents: "none", zIndex: "55" });
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    document.body.appendChild(canvas);
    const ctx = canvas.getContext("2d");
    if (!ctx) {
      canvas.remove();
      return null;
    }
    ctx.scale(ratio, ratio);
    const start = performance.now();
    const frame = (t: number): void => {
      try {
        ctx.clearRect(0, 0, width, height);
        if (step(ctx, t - start, width, height)) canvas.remove();
        else requestAnimationFrame(frame);
      } catch {
        canvas.remove();
      }
    };
    requestAnimationFrame(frame);
    return canvas;
  } catch {
    return null;
  }
}

const CONFETTI_COLOURS = ["--color-accent", "--color-cat-blue", "--color-cat-orange", "--color-cat-teal", "--color-cat-rose", "--color-cat-gold", "--color-cat-sky", "--color-cat-purple"];

function themeColours(): string[] {
  const style = getComputedStyle(document.documentElement);
  const found = CONFETTI_COLOURS.map((name) => style.getPropertyValue(name).trim()).filter((v) => v !== "");
  return found.length ? found : [getComputedStyle(document.body).color || "currentColor"];
}

export function confettiBurst(strength: Celebrate): HTMLCanvasElement | null {
  if (!canAnimate(strength)) return null;
  const count = strength === "big" ? 160 : 80;
  const duration = strength === "big" ? 2600 : 1900;
  const colours = themeColours();
  const w = window.innerWidth;
  const h = window.innerHeight;
  const pieces = Array.from({ length: count }, (_, n) => ({
    x: w / 2 + (Math.random() * 2 - 1) * 40,
    y: h * 0.28,
    vx: (Math.random() * 2 - 1) * 4.5,
    vy: -4 - 7 * Math.random(),
    angle: Math.PI * Math.random(),
    spin: (Math.random() * 2 - 1) * 0.15,
    size: 5 + 5 * Math.random(),
    colour: colours[n % colours.length]!,
    disc: n % 3 === 0,
  }));
  return runCanvas((ctx, elapsed) => {
    ctx.globalAlpha = elapsed < duration * 0.6 ? 1 : Math.max(0, 1 - (elapsed - duration * 0.6) / (duration * 0.4));
    for (const p of pieces) {
      p.vy += 0.22;
      p.vx *= 0.99;
      p.x += p.vx;
      p.y += p.vy;
      p.angle += p.spin;
      ctx.save();
      ctx.translate(p.x, p.y);
      ctx.rotate(p.angle);
      ctx.fillStyle = p.colour;
      if (p.disc) {
        ctx.beginPath();
        ctx.arc(0, 0, p.size / 2.4, 0, Math.PI * 2);
        ctx.fill();
      } else ctx.fillRect(-p.size / 2, -p.size / 4, p.size, p.size / 2);
      ctx.restore();
    }
    return elapsed >= duration;
  });
}

export function coinBurst(strength: Celebrate, coins = 1): HTMLCanvasElement | null {
  if (!canAnimate(strength)) return null;
  const count = Math.min(strength === "big" ? 14 : 7, Math.max(3, coins));
  const w = window.innerWidth;
  const h = window.innerHeight;
  const tabbar = parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--tabbar-h")) || 0;
  const pieces = Array.from({ length: count }, () => ({
    x: w / 2 + (Math.random() * 2 - 1) * 30,
    y: h - tabbar - 72,
    vx: (Math.random() * 2 - 1) * 2.5,
    vy: -5 - 4 * Math.random(),
    size: 14 + 6 * Math.random(),
  }));
  return runCanvas((ctx, elapsed) => {
    ctx.globalAlpha = Math.max(0, 1 - elapsed / 1000);
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    for (const p of pieces) {
      p.vy += 0.3;
      p.x += p.vx;
      p.y += p.vy;
      ctx.font = `${p.size}px system-ui, sans-serif`;
      ctx.fillText(COIN, p.x, p.y);
    }
    return elapsed >= 1000;
  });
}
