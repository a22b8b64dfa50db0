// Small signal helpers for the synthesised effects: a seeded random source, second-order
// filters, envelopes and mixing into Float32Array buffers at 44.1 kHz.
//
// Everything is deterministic for a given seed, so a rebuild makes the same sounds.

/// Sample rate of every sound the game ships, in Hz.
export const RATE = 44100;

/// Seconds to whole samples.
export function samples(seconds) {
    return Math.round(seconds * RATE);
}

/// A seeded uniform source (mulberry32); the same seed gives the same sequence.
export class Random {
    constructor(seed) {
        this.state = seed >>> 0;
    }

    /// Uniform in [0, 1).
    next() {
        this.state = (this.state + 0x6d2b79f5) >>> 0;
        let t = this.state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    }

    /// Uniform in [low, high).
    range(low, high) {
        return low + (high - low) * this.next();
    }

    /// Uniform on a log scale between two positive bounds: for loudness and frequency spreads.
    logRange(low, high) {
        return low * Math.pow(high / low, this.next());
    }

    /// Uniform in [-1, 1): white noise.
    noise() {
        return 2 * this.next() - 1;
    }

    /// Waiting time of a Poisson process with the given rate (events per second), in seconds.
    wait(rate) {
        return -Math.log(1 - this.next()) / rate;
    }
}

/// A second-order filter (the audio-EQ cookbook forms), processed one sample at a time.
/// Frequencies in Hz; q is the quality factor (0.707 for a flat pass band).
export class Biquad {
    constructor(type, freq, q = Math.SQRT1_2) {
        this.x1 = this.x2 = this.y1 = this.y2 = 0;
        this.type = type;
        this.q = q;
        this.tune(freq);
    }

    /// Moves the corner or centre frequency; the state is kept, so a sweep stays smooth.
    tune(freq) {
        const w = (2 * Math.PI * Math.min(freq, RATE * 0.45)) / RATE;
        const cos = Math.cos(w);
        const alpha = Math.sin(w) / (2 * this.q);
        let b0, b1, b2;
        if (this.type === 'lowpass') {
            b0 = (1 - cos) / 2; b1 = 1 - cos; b2 = b0;
        } else if (this.type === 'highpass') {
            b0 = (1 + cos) / 2; b1 = -(1 + cos); b2 = b0;
        } else if (this.type === 'bandpass') {
            // Peak gain 1 at the centre, whatever the q.
            b0 = alpha; b1 = 0; b2 = -alpha;
        } else {
            throw new Error(`unknown filter type ${this.type}`);
        }
        const a0 = 1 + alpha;
        this.b0 = b0 / a0; this.b1 = b1 / a0; this.b2 = b2 / a0;
        this.a1 = (-2 * cos) / a0; this.a2 = (1 - alpha) / a0;
    }

    process(x) {
        const y = this.b0 * x + this.b1 * this.x1 + this.b2 * this.x2 - this.a1 * this.y1 - this.a2 * this.y2;
        this.x2 = this.x1; this.x1 = x;
        this.y2 = this.y1; this.y1 = y;
        return y;
    }
}

/// Runs a chain of filters over a whole buffer, in place.
export function filterBuffer(buffer, filters) {
    for (let i = 0; i < buffer.length; i++) {
        let v = buffer[i];
        for (const f of filters) v = f.process(v);
        buffer[i] = v;
    }
    return buffer;
}

/// Filters a buffer as if it repeated for ever: a first pass brings the filter state to where
/// the end of the buffer leaves it, the second pass keeps its output. Used for loops, whose
/// last sample must lead into the first exactly as any two neighbours do.
export function filterLoop(buffer, filters) {
    const warm = Float32Array.from(buffer);
    filterBuffer(warm, filters);
    return filterBuffer(buffer, filters);
}

/// Adds `source` × gain into `target` from sample `offset` on; with wrap, what runs past the
/// end comes in again at the start (for loops), otherwise it is dropped.
export function mixInto(target, source, offset, gain = 1, wrap = false) {
    const n = target.length;
    for (let i = 0; i < source.length; i++) {
        let at = offset + i;
        if (wrap) at = ((at % n) + n) % n;
        else if (at < 0 || at >= n) continue;
        target[at] += source[i] * gain;
    }
}

/// A decaying noise burst of `seconds`, filtered by the given chain: the building block of
/// clicks, crackles, slaps and shutters. attack and tau (decay time constant) in seconds.
export function burst(random, seconds, attack, tau, filters = []) {
    const out = new Float32Array(Math.max(1, samples(seconds)));
    const rise = Math.max(1, attack * RATE);
    for (let i = 0; i < out.length; i++) {
        const env = Math.min(1, i / rise) * Math.exp(-i / (tau * RATE));
        let v = random.noise() * env;
        for (const f of filters) v = f.process(v);
        out[i] = v;
    }
    return fadeOut(out, Math.min(0.004, seconds / 4));
}

/// A damped sine whose frequency glides exponentially from f0 to f1 (Hz) over the sound:
/// the body of thumps and slaps.
export function dampedGlide(seconds, f0, f1, tau, attack = 0.0005) {
    const out = new Float32Array(samples(seconds));
    let phase = 0;
    const rise = Math.max(1, attack * RATE);
    for (let i = 0; i < out.length; i++) {
        const t = i / out.length;
        const f = f0 * Math.pow(f1 / f0, t);
        phase += (2 * Math.PI * f) / RATE;
        out[i] = Math.sin(phase) * Math.min(1, i / rise) * Math.exp(-i / (tau * RATE));
    }
    return fadeOut(out, Math.min(0.004, seconds / 4));
}

/// A sum of sine partials [ratio, amplitude, decay time constant in s] above `freq` (Hz), each
/// fading at its own pace; partials at or above 20 kHz are left out so nothing folds back.
export function partials(freq, seconds, list, attack = 0.002) {
    const out = new Float32Array(samples(seconds));
    const audible = list.filter(([ratio]) => freq * ratio < 20000);
    for (let i = 0; i < out.length; i++) {
        const t = i / RATE;
        let v = 0;
        for (const [ratio, amp, tau] of audible) v += amp * Math.sin(2 * Math.PI * freq * ratio * t) * Math.exp(-t / tau);
        out[i] = v * Math.min(1, t / attack);
    }
    return fadeOut(out, Math.min(0.004, seconds / 4));
}

/// Largest absolute sample value over all channels.
export function peakOf(channels) {
    let peak = 0;
    for (const ch of channels) for (const v of ch) peak = Math.max(peak, Math.abs(v));
    return peak;
}

/// Scales all channels so that the loudest sample is `peak` (a fraction of full scale).
export function scaleToPeak(channels, peak) {
    const current = peakOf(channels);
    if (current === 0) return channels;
    const g = peak / current;
    for (const ch of channels) for (let i = 0; i < ch.length; i++) ch[i] *= g;
    return channels;
}

/// Fades the last `seconds` of a buffer to silence (raised cosine), in place.
export function fadeOut(buffer, seconds) {
    const n = Math.min(buffer.length, samples(seconds));
    for (let i = 0; i < n; i++) {
        buffer[buffer.length - n + i] *= 0.5 + 0.5 * Math.cos((Math.PI * (i + 1)) / n);
    }
    return buffer;
}

/// Interleaves channels into 32-bit little-endian floats, the raw form sox reads with
/// `-t f32 -c <channels> -r 44100`.
export function interleaveF32(channels) {
    const frames = channels[0].length;
    const out = Buffer.alloc(frames * channels.length * 4);
    let at = 0;
    for (let i = 0; i < frames; i++) {
        for (const ch of channels) {
            out.writeFloatLE(ch[i], at);
            at += 4;
        }
    }
    return out;
}
