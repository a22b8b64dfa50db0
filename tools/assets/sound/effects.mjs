// The game's effects, made from noise and sines: the frying sizzle, the wet slaps of the strip
// landing, the camera shutter of the victory photograph, the fire truck and the coin.
//
// Each maker returns its channels (Float32Array, 44.1 kHz, roughly ±1); the caller sets the
// final level and encodes. A maker is a pure function of its seed.

import {
    Biquad, RATE, Random, burst, dampedGlide, fadeOut, filterBuffer, filterLoop, mixInto, partials, samples,
} from './dsp.mjs';

/// Slap numbers the game picks from at random.
export const SLAP_NUMBERS = [1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 17, 18];

/// Length of the sizzle loop in seconds.
export const SIZZLE_SECONDS = 3.2;

// One tiny crackle: a very short noise click through a band around `freq`.
function crackle(random, freq, length, q, floorHz = 700) {
    return burst(random, length, 0.00005, length / 4, [
        new Biquad('bandpass', freq, q), new Biquad('highpass', floorHz),
    ]);
}

// The hiss's level and how steeply the fine crackles' loudness falls (a higher power: fewer
// loud ones). Against a quieter hiss the crackles stand out, as in a pan of hot fat.
const HISS = 0.06;
const CRACKLE_POWER = 2.6;
const BODY_BUBBLES = 40;
const BODY_GAIN = 1.5;

// Low-frequency random wobble in [0, 1] that repeats after the loop, for the hiss's breath.
function loopWobble(random, n, cornerHz) {
    const w = new Float32Array(n);
    for (let i = 0; i < n; i++) w[i] = random.noise();
    filterLoop(w, [new Biquad('lowpass', cornerHz), new Biquad('lowpass', cornerHz)]);
    let max = 1e-9;
    for (const v of w) max = Math.max(max, Math.abs(v));
    for (let i = 0; i < n; i++) w[i] = 0.5 + 0.5 * (w[i] / max);
    return w;
}

/// Frying fat, stereo: a breathing hiss, a dense bed of tiny crackles, bubbling pops and now
/// and then a spit of fat. Every part is laid out on a circle of SIZZLE_SECONDS, so the last
/// sample leads into the first as smoothly as any two neighbours: the game loops it for ever.
export function makeSizzle(seed = 7) {
    const random = new Random(seed);
    const n = samples(SIZZLE_SECONDS);
    const channels = [new Float32Array(n), new Float32Array(n)];

    // Hiss: high, airy noise that swells and sinks a little, slightly different per side.
    const breath = loopWobble(random, n, 3);
    for (const ch of channels) {
        const hiss = new Float32Array(n);
        for (let i = 0; i < n; i++) hiss[i] = random.noise();
        filterLoop(hiss, [
            new Biquad('highpass', 2200), new Biquad('highpass', 2200), new Biquad('lowpass', 12000),
        ]);
        const flutter = loopWobble(random, n, 14);
        for (let i = 0; i < n; i++) ch[i] += hiss[i] * HISS * (0.55 + 0.3 * breath[i] + 0.25 * flutter[i]);
    }

    const place = (sound, at, gain, pan) => {
        mixInto(channels[0], sound, at, gain * Math.cos((pan * Math.PI) / 2), true);
        mixInto(channels[1], sound, at, gain * Math.sin((pan * Math.PI) / 2), true);
    };

    // Fine crackle: hundreds per second, most faint, a few loud (a steep power law).
    for (let t = random.wait(320); t < SIZZLE_SECONDS; t += random.wait(320)) {
        const c = crackle(random, random.logRange(2500, 9000), random.range(0.0004, 0.0018), random.range(0.8, 2));
        place(c, samples(t), 0.7 * Math.pow(random.next(), CRACKLE_POWER), random.range(0.15, 0.85));
    }
    // Bubbles bursting in the fat: lower, ringing pops.
    for (let t = random.wait(28); t < SIZZLE_SECONDS; t += random.wait(28)) {
        const c = crackle(random, random.logRange(900, 2600), random.range(0.003, 0.008), random.range(3, 7));
        place(c, samples(t), random.range(0.25, 0.9) * Math.pow(random.next(), 1.5), random.range(0.2, 0.8));
    }
    // The meat's own frying: big, soft bubbles of steam under it, the body of the sound
    // between 300 Hz and 1 kHz.
    for (let t = random.wait(BODY_BUBBLES); t < SIZZLE_SECONDS; t += random.wait(BODY_BUBBLES)) {
        const c = crackle(random, random.logRange(320, 950), random.range(0.006, 0.016), random.range(2, 5), 250);
        place(c, samples(t), BODY_GAIN * random.range(0.3, 1), random.range(0.25, 0.75));
    }
    // Spits: a quick cluster of sharp crackles when a drop of water hits the fat.
    for (let t = random.wait(1.6); t < SIZZLE_SECONDS; t += random.wait(1.6)) {
        const pan = random.range(0.1, 0.9);
        const count = Math.floor(random.range(4, 10));
        let at = t;
        for (let k = 0; k < count; k++) {
            const c = crackle(random, random.logRange(1800, 7000), random.range(0.0008, 0.003), random.range(1, 3));
            place(c, samples(at), random.range(0.35, 0.75) * (1 - k / (count + 1)), pan + random.range(-0.08, 0.08));
            at += random.range(0.002, 0.012);
        }
    }
    return channels;
}

// Rounds off a sound's highest peaks (tanh, `drive` times into the curve at the peak): the
// crack of a slap is a few samples high, and taking it down lets the whole slap sound louder
// within the same peak level.
function saturated(buffer, drive) {
    let peak = 0;
    for (const v of buffer) peak = Math.max(peak, Math.abs(v));
    if (peak === 0) return buffer;
    const norm = Math.tanh(drive);
    for (let i = 0; i < buffer.length; i++) buffer[i] = Math.tanh((drive * buffer[i]) / peak) / norm;
    return buffer;
}

// Parameters of the twelve slaps: each its own size of hand and meat and its own wetness.
// body: the low thump's start and end pitch (Hz) and decay (s); smack: centre (Hz) and decay of
// the slap's mid band; wet: how many squelches follow; length in seconds (80-300 ms).
const SLAPS = {
    1: { length: 0.16, body: [190, 95, 0.030], smack: [1100, 0.018], wet: 6, bright: 5200 },
    2: { length: 0.12, body: [240, 130, 0.018], smack: [1500, 0.012], wet: 3, bright: 7000 },
    3: { length: 0.22, body: [150, 70, 0.045], smack: [850, 0.026], wet: 9, bright: 4200 },
    5: { length: 0.10, body: [280, 160, 0.014], smack: [1800, 0.010], wet: 2, bright: 8000 },
    6: { length: 0.18, body: [170, 85, 0.035], smack: [1250, 0.020], wet: 8, bright: 6000 },
    7: { length: 0.26, body: [130, 60, 0.055], smack: [720, 0.030], wet: 11, bright: 3800 },
    8: { length: 0.14, body: [210, 110, 0.024], smack: [1350, 0.015], wet: 5, bright: 6500 },
    13: { length: 0.20, body: [160, 75, 0.040], smack: [950, 0.022], wet: 10, bright: 4800 },
    14: { length: 0.09, body: [300, 170, 0.012], smack: [2000, 0.009], wet: 2, bright: 9000 },
    15: { length: 0.24, body: [140, 65, 0.050], smack: [800, 0.028], wet: 12, bright: 4000 },
    17: { length: 0.15, body: [200, 100, 0.028], smack: [1200, 0.017], wet: 7, bright: 5600 },
    18: { length: 0.28, body: [120, 55, 0.060], smack: [680, 0.034], wet: 9, bright: 3500 },
};

/// One wet, meaty slap, mono: the crack of skin on skin, the thump of the flesh behind it,
/// and the squelches and sticky release of a wet surface. k is one of SLAP_NUMBERS.
export function makeSlap(k) {
    const p = SLAPS[k];
    if (!p) throw new Error(`no slap number ${k}`);
    const random = new Random(1000 + k * 7919);
    const n = samples(p.length);
    const out = new Float32Array(n);
    const start = samples(0.002);

    // The crack: broadband, very short.
    mixInto(out, burst(random, 0.03, 0.0002, random.range(0.003, 0.006), [
        new Biquad('lowpass', p.bright), new Biquad('highpass', 180),
    ]), start, 1.0);
    // The smack: a band of noise in the mids, ringing a little.
    mixInto(out, burst(random, 0.12, 0.0004, p.smack[1], [
        new Biquad('bandpass', p.smack[0], 1.6), new Biquad('lowpass', p.bright),
    ]), start, 2.2);
    // The flesh: a short thump that drops in pitch, an octave up from where the meat really
    // thumps, since phone speakers play next to nothing below 300 Hz.
    const [f0, f1, tau] = p.body;
    mixInto(out, dampedGlide(p.length, 2.5 * f0, 2.5 * f1, tau), start, 0.16);
    // Squelches: little wet clicks trailing after the impact, ever fainter.
    let t = 0.006;
    for (let i = 0; i < p.wet; i++) {
        t += random.range(0.004, 0.018);
        if (t > p.length - 0.02) break;
        const sq = burst(random, 0.012, 0.0003, random.range(0.0008, 0.003), [
            new Biquad('bandpass', random.logRange(1400, 4500), random.range(2, 5)),
        ]);
        mixInto(out, sq, start + samples(t), random.range(0.6, 1.4) * Math.exp(-t / (p.length * 0.45)));
    }
    // The sticky release: a resonance gliding down through noise, faint.
    const release = new Float32Array(samples(p.length * 0.6));
    const band = new Biquad('bandpass', 2600, 6);
    for (let i = 0; i < release.length; i++) {
        const x = i / release.length;
        band.tune(2600 * Math.pow(600 / 2600, x));
        release[i] = band.process(random.noise()) * Math.sin(Math.PI * x) * 0.35;
    }
    mixInto(out, release, start + samples(0.01), 1);

    filterBuffer(out, [new Biquad('highpass', 250), new Biquad('highpass', 250)]);
    return [fadeOut(saturated(out, 4), Math.min(0.04, p.length * 0.3))];
}

// One mechanical click: a sharp tick, metal ringing at two pitches and a low knock.
function shutterClick(random, ring1, ring2, knock, gain) {
    const n = samples(0.06);
    const out = new Float32Array(n);
    mixInto(out, burst(random, 0.01, 0.0001, 0.0008, [new Biquad('highpass', 1500)]), 0, 1.0 * gain);
    mixInto(out, burst(random, 0.05, 0.0002, 0.007, [new Biquad('bandpass', ring1, 12)]), 0, 2.5 * gain);
    mixInto(out, burst(random, 0.04, 0.0002, 0.005, [new Biquad('bandpass', ring2, 15)]), 0, 1.8 * gain);
    mixInto(out, dampedGlide(0.04, knock, knock * 0.8, 0.006), 0, 0.5 * gain);
    return out;
}

/// A camera shutter, mono: the curtain opens with a click, a short whirr, and it closes
/// with a second, double click. 0.145 s, ending as the last click dies away.
export function makeCamera(seed = 31) {
    const random = new Random(seed);
    const out = new Float32Array(samples(0.145));
    mixInto(out, shutterClick(random, 3100, 5400, 240, 1.0), samples(0.004));
    // The whirr of the mechanism between the clicks.
    const whirr = new Float32Array(samples(0.07));
    const band = [new Biquad('bandpass', 3800, 1.5)];
    for (let i = 0; i < whirr.length; i++) {
        const x = i / whirr.length;
        const buzz = 0.6 + 0.4 * Math.sin((2 * Math.PI * 180 * i) / RATE);
        whirr[i] = band[0].process(random.noise()) * Math.sin(Math.PI * x) * buzz * 0.25;
    }
    mixInto(out, whirr, samples(0.02));
    mixInto(out, shutterClick(random, 2700, 4800, 200, 0.9), samples(0.098));
    mixInto(out, shutterClick(random, 3400, 6100, 260, 0.6), samples(0.106));
    filterBuffer(out, [new Biquad('highpass', 90)]);
    return [fadeOut(out, 0.04)];
}

/// Length of the fire truck's arrival in seconds.
export const TRUCK_SECONDS = 2.7;

/// A fire truck arriving, stereo: a diesel rumble that swells as it comes in from the right,
/// a siren wailing up and down and winding down as the truck stops, and a hiss of the air
/// brakes at the end.
export function makeTruck(seed = 911) {
    const random = new Random(seed);
    const n = samples(TRUCK_SECONDS);
    const mono = { engine: new Float32Array(n), siren: new Float32Array(n), brake: new Float32Array(n) };

    // Engine: firing pulses of a diesel (about 30 a second while driving, settling to idle),
    // each a knock of low noise; plus the harmonics of the firing rate.
    let phase = 0;
    // Phone speakers barely play the firing rate itself: the knocks and the upper harmonics
    // (100-600 Hz) carry the rumble.
    const engineBand = [new Biquad('lowpass', 1100), new Biquad('lowpass', 1400), new Biquad('highpass', 25)];
    const knock = [new Biquad('bandpass', 320, 1.1)];
    for (let i = 0; i < n; i++) {
        const t = i / RATE;
        const f = 22 + 14 * Math.exp(-Math.pow((t - 0.9) / 0.8, 2)) + (t < 0.9 ? 4 * (t / 0.9) : 0);
        phase += f / RATE;
        const cycle = Math.floor(phase);
        const within = phase - cycle;
        // Uneven cylinders: each firing a little stronger or weaker than the last.
        const pulse = Math.exp(-within * 22) * (0.7 + 0.3 * ((cycle * 2654435761) % 7) / 7);
        let v = knock[0].process(random.noise()) * pulse * 3.2;
        for (let h = 1; h <= 16; h++) v += (0.3 / h) * Math.sin(2 * Math.PI * h * phase + h * h * 0.7);
        for (const fl of engineBand) v = fl.process(v);
        // Coming closer: loud from 0.3 s to the end, idling a little softer.
        const approach = Math.min(1, Math.pow(t / 1.1, 1.6));
        const idle = t > 1.7 ? 1 - 0.25 * Math.min(1, (t - 1.7) / 0.5) : 1;
        mono.engine[i] = v * approach * idle;
    }

    // Siren: a bright, horn-filtered wail that sweeps between 650 and 1350 Hz, then winds
    // down as the truck stops.
    let sPhase = 0;
    const horn = [new Biquad('bandpass', 1400, 0.9), new Biquad('lowpass', 5000)];
    for (let i = 0; i < n; i++) {
        const t = i / RATE;
        let f;
        if (t < 1.75) {
            const sweep = 0.5 - 0.5 * Math.cos((2 * Math.PI * (t + 0.3)) / 1.05);
            f = 650 + 700 * sweep;
        } else {
            const x = Math.min(1, (t - 1.75) / 0.9);
            f = (650 + 700 * (0.5 - 0.5 * Math.cos((2 * Math.PI * (1.75 + 0.3)) / 1.05))) * Math.pow(0.35, x);
        }
        // The truck still moves towards us early on: a touch of Doppler lift.
        f *= 1 + 0.03 * Math.max(0, 1 - t / 1.5);
        sPhase += f / RATE;
        // A horn-like tone: odd harmonics strong, even ones weaker, none above 18 kHz.
        let v = 0;
        for (let h = 1; h * f < 18000 && h <= 12; h++) v += ((h % 2 ? 1 : 0.45) / h) * Math.sin(2 * Math.PI * h * sPhase);
        for (const fl of horn) v = fl.process(v);
        const level = Math.min(1, t / 0.5) * (t < 1.75 ? 1 : Math.max(0, 1 - (t - 1.75) / 0.95));
        mono.siren[i] = v * level;
    }

    // Air brakes: a burst of hiss near the end.
    const brake = burst(random, 0.6, 0.025, 0.16, [new Biquad('highpass', 2500), new Biquad('lowpass', 9000)]);
    mixInto(mono.brake, brake, samples(2.05), 0.3);

    // Pan: from the right towards the middle as the truck slides in.
    const channels = [new Float32Array(n), new Float32Array(n)];
    for (let i = 0; i < n; i++) {
        const t = i / RATE;
        const pan = 0.5 + 0.45 * Math.max(0, 1 - t / 1.2);
        const v = mono.engine[i] * 1.0 + mono.siren[i] * 0.55 + mono.brake[i];
        channels[0][i] = v * Math.cos((pan * Math.PI) / 2);
        channels[1][i] = v * Math.sin((pan * Math.PI) / 2);
    }
    fadeOut(channels[0], 0.08);
    fadeOut(channels[1], 0.08);
    return channels;
}

// A bell-like tone: a sine with a few bright partials, the higher ones fading sooner.
function bellTone(freq, seconds, tau) {
    return partials(freq, seconds, [[1, 1, tau], [2, 0.45, tau * 0.6], [3, 0.25, tau * 0.4],
        [4.16, 0.12, tau * 0.25], [5.43, 0.06, tau * 0.15]]);
}

/// A bright coin pick-up, mono: two quick bell notes a fourth apart and a few sparkles.
export function makeCoin(seed = 5) {
    const random = new Random(seed);
    const out = new Float32Array(samples(0.55));
    mixInto(out, bellTone(987.77, 0.12, 0.05), samples(0.002), 0.7);
    mixInto(out, bellTone(1318.51, 0.5, 0.16), samples(0.075), 1.0);
    for (let i = 0; i < 5; i++) {
        const ping = partials(random.logRange(3500, 6500), 0.08, [[1, 1, 0.02], [2, 0.3, 0.01]]);
        mixInto(out, ping, samples(0.08 + random.range(0, 0.2)), 0.12);
    }
    return [fadeOut(out, 0.06)];
}
