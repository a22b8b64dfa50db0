#!/usr/bin/env node
// Prints the mix figures of a finished audio folder (see mix_figures.mjs for how each is
// taken), one line each, with the level each should meet.
//
// Usage: node measure_mix.mjs <bundle>/audio [--ffmpeg ffmpeg] [--volume-law EXPONENT] [--json]

import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
    MEDIAN_LANDING_VOLUME, MUSIC_ENTRY_SECONDS, SIZZLE_FULL_VOLUME, SLAP_NUMBERS, bodyShare, crackle, decode,
    VOLUME_LAW_EXPONENT, heardGain, loudness, lowShare, mixed, phoneSpeaker, scaled, sideLevels, spread, trailingSilenceMs, worstDc,
} from './mix_figures.mjs';

const round = (v, digits = 1) => Number(v.toFixed(digits));

/// Every figure of the folder `dir`, as numbers.
export function measureBundle(dir, ffmpeg = 'ffmpeg', volumeLaw = VOLUME_LAW_EXPONENT) {
    const heard = (volume) => heardGain(volume, volumeLaw);
    const read = (file) => decode(ffmpeg, path.join(dir, file));
    const f = {};

    for (const name of ['music', 'studio']) {
        const m = read(`${name}.mp3`);
        const l = loudness(ffmpeg, m);
        f[name] = { lufs: round(l.integrated), truePeak: round(l.truePeak), worstDc: round(worstDc(m), 4) };
        if (name === 'music') {
            const from = Math.round(MUSIC_ENTRY_SECONDS * 44100);
            const entry = { left: m.left.subarray(from, from + 3 * 44100), right: m.right.subarray(from, from + 3 * 44100) };
            f.music.entryLufs = round(loudness(ffmpeg, entry).integrated);
            // The first sample heard against the loudest of the 20 ms around it: a tune that
            // enters on a note starts near silence.
            const around = (i) => Math.max(Math.abs(m.left[i]), Math.abs(m.right[i]));
            let loudest = 0;
            for (let i = from; i < from + 882; i++) loudest = Math.max(loudest, around(i));
            let before = 0;
            for (let i = from - 441; i < from; i++) before = Math.max(before, around(i));
            f.music.entryBeforeDb = round(20 * Math.log10(Math.max(before, 1e-9) / Math.max(loudest, 1e-9)));
        }
    }

    const slaps = SLAP_NUMBERS.map((k) => {
        const plain = read(`bodyC${k}.ogg`);
        const l = loudness(ffmpeg, plain);
        const phone = loudness(ffmpeg, phoneSpeaker(plain));
        const left = read(`left/bodyC${k}.ogg`), right = read(`right/bodyC${k}.ogg`);
        const ll = loudness(ffmpeg, left), rl = loudness(ffmpeg, right);
        const ls = sideLevels(left), rs = sideLevels(right);
        return {
            k, sound: plain, lufs: l.momentary, truePeak: Math.max(l.truePeak, ll.truePeak, rl.truePeak),
            low: lowShare(plain), phoneLoss: l.momentary - phone.momentary,
            pannedDiff: Math.max(Math.abs(ll.momentary - l.momentary), Math.abs(rl.momentary - l.momentary)),
            farSide: Math.max(ls.right - ls.left, rs.left - rs.right),
        };
    });
    f.slaps = {
        lufs: slaps.map((s) => round(s.lufs)),
        spread: round(spread(slaps.map((s) => s.lufs))),
        truePeak: round(Math.max(...slaps.map((s) => s.truePeak))),
        worstLowShare: round(Math.max(...slaps.map((s) => s.low)), 2),
        worstPhoneLoss: round(Math.max(...slaps.map((s) => s.phoneLoss))),
        worstPannedDiff: round(Math.max(...slaps.map((s) => s.pannedDiff))),
        farSide: [round(Math.min(...slaps.map((s) => s.farSide))), round(Math.max(...slaps.map((s) => s.farSide)))],
    };
    const loudestSlap = slaps.reduce((a, b) => (a.lufs > b.lufs ? a : b)).sound;
    f.slaps.ordinaryLandingLufs = round(loudness(ffmpeg, scaled(loudestSlap, heard(MEDIAN_LANDING_VOLUME))).momentary);

    const sizzle = read('sizzle.ogg');
    const sl = loudness(ffmpeg, sizzle);
    const c = crackle(sizzle);
    f.sizzle = {
        lufs: round(sl.integrated), truePeak: round(sl.truePeak), worstDc: round(worstDc(sizzle), 4),
        medianKurtosis: round(c.medianKurtosis), eventsPerSecond: round(c.eventsPerSecond, 0),
        bodyShare: round(bodyShare(sizzle), 3),
    };
    // The loudest moment of play: the sizzle at full with an ordinary landing's slap on it.
    const play = mixed(scaled(sizzle, heard(SIZZLE_FULL_VOLUME)),
        scaled(loudestSlap, heard(MEDIAN_LANDING_VOLUME)), 1.0);
    f.sizzle.heardAtFullLufs = round(loudness(ffmpeg, scaled(sizzle, heard(SIZZLE_FULL_VOLUME))).momentary);
    f.play = { loudestLufs: round(loudness(ffmpeg, play).momentary) };
    f.play.jumpToMusic = round(f.music.lufs - f.play.loudestLufs);

    for (const [key, file] of [['truck', 'truck-arrive.wav'], ['coin', 'coin.ogg'], ['camera', 'camera.ogg']]) {
        const s = read(file);
        const l = loudness(ffmpeg, s);
        f[key] = { lufs: round(l.momentary), truePeak: round(l.truePeak), trailingSilenceMs: round(trailingSilenceMs(s), 0) };
    }
    return f;
}

function print(f) {
    const line = (what, value, target) => console.log(`${what.padEnd(44)} ${String(value).padStart(14)}   ${target}`);
    line('music integrated (LUFS)', f.music.lufs, '-18 ± 1');
    line('music true peak (dBTP)', f.music.truePeak, '≤ -1');
    line('music worst DC in a second', f.music.worstDc, '< 0.001');
    line('music first 3 s after its entry (LUFS)', f.music.entryLufs, '');
    line('music just before its entry vs after (dB)', f.music.entryBeforeDb, 'quiet: a note starts there');
    line('studio integrated (LUFS)', f.studio.lufs, '-18 ± 1');
    line('studio true peak (dBTP)', f.studio.truePeak, '≤ -1');
    line('studio worst DC in a second', f.studio.worstDc, '< 0.001');
    line('slaps momentary (LUFS)', f.slaps.lufs.join(' '), '');
    line('slaps spread (LU)', f.slaps.spread, '≤ 2 (± 1)');
    line('slaps true peak, panned too (dBTP)', f.slaps.truePeak, '≤ -1');
    line('slaps worst energy below 300 Hz', f.slaps.worstLowShare, '≤ 0.5');
    line('slaps worst phone-speaker loss (dB)', f.slaps.worstPhoneLoss, '≤ 2');
    line('panned slaps far side (dB, min max)', f.slaps.farSide.join(' '), 'about -12');
    line('panned slaps worst loudness vs plain (LU)', f.slaps.worstPannedDiff, '≤ 1');
    line('ordinary landing heard (LUFS momentary)', f.slaps.ordinaryLandingLufs, 'near the sizzle heard at full');
    line('sizzle integrated (LUFS)', f.sizzle.lufs, '');
    line('sizzle true peak (dBTP)', f.sizzle.truePeak, '≤ -1');
    line('sizzle worst DC in a second', f.sizzle.worstDc, '< 0.001');
    line('sizzle median kurtosis, 50 ms windows', f.sizzle.medianKurtosis, '≥ 5');
    line('sizzle crackles a second (6 dB over floor)', f.sizzle.eventsPerSecond, '≥ 30');
    line('sizzle energy 300-1000 Hz', f.sizzle.bodyShare, 'some');
    line('sizzle heard at full (LUFS momentary)', f.sizzle.heardAtFullLufs, '');
    line('loudest moment of play (LUFS momentary)', f.play.loudestLufs, '');
    line('jump from play to victory music (LU)', f.play.jumpToMusic, '≤ 6');
    line('truck loudest moment (LUFS momentary)', f.truck.lufs, '-16 … -18');
    line('coin loudest moment (LUFS momentary)', f.coin.lufs, '-16 … -18');
    line('truck, coin true peak (dBTP)', `${f.truck.truePeak} ${f.coin.truePeak}`, '≤ -1');
    line('shutter trailing silence (ms)', f.camera.trailingSilenceMs, 'none (≤ 10)');
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    const at = args.indexOf('--ffmpeg');
    const ffmpeg = at >= 0 ? args.splice(at, 2)[1] : 'ffmpeg';
    const law = args.indexOf('--volume-law');
    const volumeLaw = law >= 0 ? Number(args.splice(law, 2)[1]) : VOLUME_LAW_EXPONENT;
    const json = args.includes('--json');
    const dir = args.find((a) => !a.startsWith('--'));
    if (!dir) {
        console.error('usage: node measure_mix.mjs <bundle>/audio [--ffmpeg ffmpeg] [--volume-law EXPONENT] [--json]');
        process.exit(2);
    }
    const f = measureBundle(dir, ffmpeg, volumeLaw);
    if (json) console.log(JSON.stringify(f, null, 1));
    else print(f);
}
