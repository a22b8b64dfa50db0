// Measures the finished audio folder as the game plays it: every file decoded to 44.1 kHz
// stereo (a mono file sounds on both sides at full level, as the mixer plays it), loudness by
// ffmpeg's EBU R128 meter, and the figures the mix is judged by: true peak, DC, energy a phone
// speaker cannot play, the spread of the slaps, the sizzle's crackle and the jump from play to
// the victory music.
//
// Used by measure_mix.mjs (prints the figures) and the asset tests (check them).

import { spawnSync } from 'node:child_process';

import { Biquad, RATE, filterBuffer } from './dsp.mjs';

/// The slaps the game picks from.
export const SLAP_NUMBERS = [1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 17, 18];

/// How a channel's volume (0 … 1) is heard: the device gain is volume ^ this exponent. Must
/// match kVolumeLawExponent in src/platform/audio.h.
export const VOLUME_LAW_EXPONENT = 0.5;

/// Median volume of an ordinary landing, measured over the stored solutions' replays.
export const MEDIAN_LANDING_VOLUME = 0.096;
/// The sizzle's loudest channel volume (six contacts or more).
export const SIZZLE_FULL_VOLUME = 0.5;
/// The music's first entry, in seconds from its start.
export const MUSIC_ENTRY_SECONDS = 2.3;

/// Device gain of a channel volume (`exponent`: another law, to compare).
export function heardGain(volume, exponent = VOLUME_LAW_EXPONENT) {
    return Math.pow(Math.min(1, Math.max(0, volume)), exponent);
}

function run(tool, args, input) {
    const r = spawnSync(tool, args, { input, maxBuffer: 1 << 30 });
    if (r.error) throw new Error(`cannot run ${tool}: ${r.error.message}`);
    if (r.status !== 0) throw new Error(`${tool} ${args.join(' ')} failed: ${String(r.stderr).trim().split('\n').pop()}`);
    return r;
}

/// A file as the mixer plays it: {left, right} Float32Arrays at 44.1 kHz.
export function decode(ffmpeg, file) {
    const probe = run(ffmpeg, ['-hide_banner', '-i', file, '-f', 'null', '-']);
    const mono = /Audio:.*\bmono\b/.test(String(probe.stderr));
    const pan = mono ? ['-af', 'pan=stereo|c0=c0|c1=c0'] : [];
    const r = run(ffmpeg, ['-hide_banner', '-loglevel', 'error', '-i', file, ...pan,
        '-ac', '2', '-ar', String(RATE), '-f', 'f32le', '-']);
    const all = new Float32Array(r.stdout.buffer, r.stdout.byteOffset, Math.floor(r.stdout.length / 4));
    const frames = all.length / 2;
    const left = new Float32Array(frames), right = new Float32Array(frames);
    for (let i = 0; i < frames; i++) {
        left[i] = all[2 * i];
        right[i] = all[2 * i + 1];
    }
    return { left, right };
}

function interleave({ left, right }) {
    const out = new Float32Array(left.length * 2);
    for (let i = 0; i < left.length; i++) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return Buffer.from(out.buffer);
}

/// Loudness by ffmpeg's ebur128 meter: integrated (LUFS), loudest momentary (400 ms) and
/// short-term (3 s) loudness, true peak (dBTP). A sound shorter than the meter's window is
/// padded with silence, so its momentary loudness is its energy over 400 ms.
export function loudness(ffmpeg, sound) {
    const padded = Math.max(sound.left.length, Math.round(0.6 * RATE));
    const s = { left: new Float32Array(padded), right: new Float32Array(padded) };
    s.left.set(sound.left);
    s.right.set(sound.right);
    const r = run(ffmpeg, ['-hide_banner', '-nostats', '-v', 'verbose', '-f', 'f32le', '-ar', String(RATE), '-ac', '2', '-i', 'pipe:0',
        '-af', 'ebur128=peak=true:framelog=verbose', '-f', 'null', '-'], interleave(s));
    const text = String(r.stderr);
    let momentary = -Infinity, shortTerm = -Infinity;
    for (const m of text.matchAll(/M:\s*(-?[\d.]+|-inf)\s+S:\s*(-?[\d.]+|-inf)/g)) {
        momentary = Math.max(momentary, Number(m[1]) || -Infinity);
        if (sound.left.length >= 3 * RATE) shortTerm = Math.max(shortTerm, Number(m[2]) || -Infinity);
    }
    const summary = text.slice(text.lastIndexOf('Summary:'));
    const integrated = Number((summary.match(/I:\s+(-?[\d.]+) LUFS/) || [])[1]);
    const truePeak = Number((summary.match(/True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS/) || [])[1]);
    return { integrated, momentary, shortTerm, truePeak: Number.isFinite(truePeak) ? truePeak : -Infinity };
}

/// Each side times its gain.
export function scaled({ left, right }, gain) {
    return { left: left.map((v) => v * gain), right: right.map((v) => v * gain) };
}

/// Both sounds summed, the second from `at` seconds on.
export function mixed(a, b, at = 0) {
    const offset = Math.round(at * RATE);
    const n = Math.max(a.left.length, offset + b.left.length);
    const out = { left: new Float32Array(n), right: new Float32Array(n) };
    out.left.set(a.left);
    out.right.set(a.right);
    for (let i = 0; i < b.left.length; i++) {
        out.left[offset + i] += b.left[i];
        out.right[offset + i] += b.right[i];
    }
    return out;
}

/// Largest |mean| of either side over whole seconds (and the last part second).
export function worstDc({ left, right }) {
    let worst = 0;
    for (const side of [left, right]) {
        for (let from = 0; from < side.length; from += RATE) {
            const to = Math.min(side.length, from + RATE);
            let sum = 0;
            for (let i = from; i < to; i++) sum += side[i];
            worst = Math.max(worst, Math.abs(sum / (to - from)));
        }
    }
    return worst;
}

function energy(v) {
    let e = 0;
    for (const x of v) e += x * x;
    return e;
}

function filtered(v, filters) {
    return filterBuffer(Float32Array.from(v), filters);
}

/// Share of the energy (both sides) below 300 Hz, 0 … 1 (fourth-order low-pass).
export function lowShare({ left, right }) {
    const total = energy(left) + energy(right);
    const low = (v) => energy(filtered(v, [new Biquad('lowpass', 300), new Biquad('lowpass', 300)]));
    return total > 0 ? (low(left) + low(right)) / total : 0;
}

/// Share of the energy between 300 and 1000 Hz: the body of a sound.
export function bodyShare({ left, right }) {
    const total = energy(left) + energy(right);
    const band = (v) => energy(filtered(v, [new Biquad('highpass', 300), new Biquad('highpass', 300),
        new Biquad('lowpass', 1000), new Biquad('lowpass', 1000)]));
    return total > 0 ? (band(left) + band(right)) / total : 0;
}

/// The sound through a small phone speaker: a fourth-order 500 Hz high-pass.
export function phoneSpeaker({ left, right }) {
    const hp = (v) => filtered(v, [new Biquad('highpass', 500), new Biquad('highpass', 500)]);
    return { left: hp(left), right: hp(right) };
}

/// RMS level of each side in dBFS.
export function sideLevels({ left, right }) {
    const db = (v) => 10 * Math.log10(Math.max(energy(v) / Math.max(1, v.length), 1e-24));
    return { left: db(left), right: db(right) };
}

/// Milliseconds at the end quieter than 50 dB below the peak.
export function trailingSilenceMs({ left, right }) {
    let peak = 0;
    for (const side of [left, right]) for (const v of side) peak = Math.max(peak, Math.abs(v));
    const floor = peak * Math.pow(10, -50 / 20);
    let last = left.length - 1;
    while (last > 0 && Math.abs(left[last]) < floor && Math.abs(right[last]) < floor) last--;
    return ((left.length - 1 - last) * 1000) / RATE;
}

/// The crackle of a frying sound, on the sum of its sides: the median kurtosis of 50 ms
/// windows (plain kurtosis: 3 for steady noise, higher when clicks stand out), and the
/// crackles a second: 1 ms frames rising 6 dB over the floor (the median frame) after at
/// least 2 ms below it.
export function crackle({ left, right }) {
    const n = left.length;
    const sum = new Float32Array(n);
    for (let i = 0; i < n; i++) sum[i] = 0.5 * (left[i] + right[i]);
    const window = Math.round(0.05 * RATE);
    const kurtoses = [];
    for (let from = 0; from + window <= n; from += window) {
        let mean = 0;
        for (let i = from; i < from + window; i++) mean += sum[i];
        mean /= window;
        let m2 = 0, m4 = 0;
        for (let i = from; i < from + window; i++) {
            const d = sum[i] - mean;
            m2 += d * d;
            m4 += d * d * d * d;
        }
        m2 /= window;
        m4 /= window;
        if (m2 > 0) kurtoses.push(m4 / (m2 * m2));
    }
    kurtoses.sort((a, b) => a - b);
    const frame = Math.round(0.001 * RATE);
    const frames = [];
    for (let from = 0; from + frame <= n; from += frame) {
        let e = 0;
        for (let i = from; i < from + frame; i++) e += sum[i] * sum[i];
        frames.push(Math.sqrt(e / frame));
    }
    const floor = [...frames].sort((a, b) => a - b)[Math.floor(frames.length / 2)];
    let events = 0, below = 2;
    for (const f of frames) {
        if (f >= 2 * floor) {
            if (below >= 2) events++;
            below = 0;
        } else {
            below++;
        }
    }
    return {
        medianKurtosis: kurtoses.length ? kurtoses[Math.floor(kurtoses.length / 2)] : 0,
        eventsPerSecond: (events * RATE) / n,
    };
}

/// Spread (largest minus smallest) of a list of numbers.
export function spread(values) {
    return Math.max(...values) - Math.min(...values);
}
