// The panel's sounds, drawn with Web Audio (no sound files). Every failure is ignored: a machine without
// audio still gets its notifications.

type Note = { frequency: number; start: number; stop: number };

function audioContext(): AudioContext | null {
  const AudioContextClass =
    window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
  return AudioContextClass ? new AudioContextClass() : null;
}

function closeLater(ctx: AudioContext, ms: number) {
  setTimeout(() => {
    try {
      Promise.resolve(ctx.close()).catch(() => undefined);
    } catch {
      // already closed
    }
  }, ms);
}

/** The chat chime: two short sine notes (880 Hz then 660 Hz) through one gain envelope. */
export function playChime(): void {
  try {
    const ctx = audioContext();
    if (!ctx) return;
    const now = ctx.currentTime;
    const gain = ctx.createGain();
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(0.35, now + 0.01);
    gain.gain.exponentialRampToValueAtTime(0.001, now + 0.45);
    gain.connect(ctx.destination);

    const high = ctx.createOscillator();
    high.type = 'sine';
    high.frequency.setValueAtTime(880, now);
    high.connect(gain);
    high.start(now);
    high.stop(now + 0.09);

    const low = ctx.createOscillator();
    low.type = 'sine';
    low.frequency.setValueAtTime(660, now + 0.08);
    low.connect(gain);
    low.start(now + 0.08);
    low.stop(now + 0.45);

    closeLater(ctx, 600);
  } catch {
    // no audio on this machine
  }
}

/** The new-arrival chime (orders, bookings, rides, reviews): three rising sine notes, G5, B5 and E6, 0.14 s apart, the last held longest (0.6 s in all), so an order
 * does not sound like a chat message. */
export const ALERT_NOTES: readonly Note[] = [
  { frequency: 784, start: 0, stop: 0.22 },
  { frequency: 988, start: 0.14, stop: 0.36 },
  { frequency: 1319, start: 0.28, stop: 0.6 },
];

/** Plays the new-arrival chime; each note has its own envelope (up to 0.3 in 10 ms, down to silence by its end). */
export function playAlertChime(): void {
  try {
    const ctx = audioContext();
    if (!ctx) return;
    const now = ctx.currentTime;
    for (const note of ALERT_NOTES) {
      const gain = ctx.createGain();
      gain.gain.setValueAtTime(0, now + note.start);
      gain.gain.linearRampToValueAtTime(0.3, now + note.start + 0.01);
      gain.gain.exponentialRampToValueAtTime(0.001, now + note.stop);
      gain.connect(ctx.destination);
      const osc = ctx.createOscillator();
      osc.type = 'sine';
      osc.frequency.setValueAtTime(note.frequency, now + note.start);
      osc.connect(gain);
      osc.start(now + note.start);
      osc.stop(now + note.stop);
    }
    closeLater(ctx, 800);
  } catch {
    // no audio on this machine
  }
}
