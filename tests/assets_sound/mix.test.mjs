// The mix of the built audio folder, measured as the game plays it (tools/assets/sound/
// measure_mix.mjs): loudness, true peak, offset, the slaps' spread and what a phone speaker
// keeps of them, the panned slaps, the sizzle's crackle, the jump to the victory music.
// Run with: MORVEL_AUDIO_DIR=<bundle>/audio node --test tests/assets_sound/mix.test.mjs

import assert from 'node:assert/strict';
import { before, test } from 'node:test';

import { measureBundle } from '../../tools/assets/sound/measure_mix.mjs';

const dir = process.env.MORVEL_AUDIO_DIR;
const ffmpeg = process.env.MORVEL_FFMPEG || 'ffmpeg';
let f;

before(() => {
    assert.ok(dir, 'MORVEL_AUDIO_DIR names the audio folder (build the `sounds` target first)');
    f = measureBundle(dir, ffmpeg);
});

// [what, figure, lowest, highest]
const cases = [
    ['music loudness (LUFS)', () => f.music.lufs, -19, -17],
    ['studio music loudness (LUFS)', () => f.studio.lufs, -19, -17],
    ['music true peak (dBTP)', () => f.music.truePeak, -Infinity, -1],
    ['studio music true peak (dBTP)', () => f.studio.truePeak, -Infinity, -1],
    ['music offset in its worst second', () => f.music.worstDc, 0, 0.001],
    ['studio music offset in its worst second', () => f.studio.worstDc, 0, 0.001],
    // A note starting at the entry has the 10 ms before it well under its attack.
    ['music just before its entry against its entry (dB)', () => f.music.entryBeforeDb, -Infinity, -6],
    ['spread of the twelve slaps (LU)', () => f.slaps.spread, 0, 2],
    ['slaps true peak, panned ones too (dBTP)', () => f.slaps.truePeak, -Infinity, -1],
    ['slaps share of energy below 300 Hz, worst', () => f.slaps.worstLowShare, 0, 0.5],
    ['slaps loss through a phone speaker (dB), worst', () => f.slaps.worstPhoneLoss, -Infinity, 2],
    ['panned slaps far side, quietest (dB)', () => f.slaps.farSide[0], -14, -10],
    ['panned slaps far side, loudest (dB)', () => f.slaps.farSide[1], -14, -10],
    ['panned slaps against plain ones (LU), worst', () => f.slaps.worstPannedDiff, 0, 1],
    ['sizzle true peak (dBTP)', () => f.sizzle.truePeak, -Infinity, -1],
    ['sizzle offset in its worst second', () => f.sizzle.worstDc, 0, 0.001],
    ['sizzle median kurtosis in 50 ms', () => f.sizzle.medianKurtosis, 5, Infinity],
    ['sizzle crackles a second', () => f.sizzle.eventsPerSecond, 30, Infinity],
    ['sizzle share of energy 300-1000 Hz', () => f.sizzle.bodyShare, 0.02, Infinity],
    ['jump from play to the victory music (LU)', () => f.play.jumpToMusic, -Infinity, 6],
    ['fire truck loudest moment (LUFS)', () => f.truck.lufs, -18.5, -15.5],
    ['coin loudest moment (LUFS)', () => f.coin.lufs, -18.5, -15.5],
    ['fire truck true peak (dBTP)', () => f.truck.truePeak, -Infinity, -1],
    ['coin true peak (dBTP)', () => f.coin.truePeak, -Infinity, -1],
    ['shutter silence at its end (ms)', () => f.camera.trailingSilenceMs, 0, 10],
];

for (const [what, figure, low, high] of cases) {
    test(what, () => {
        const v = figure();
        assert.ok(Number.isFinite(v), `${what}: no reading (${v})`);
        assert.ok(v >= low && v <= high, `${what} is ${v}, not within ${low} … ${high}`);
    });
}

test('an ordinary landing is heard within 8 LU of the sizzle at its loudest', () => {
    const gap = f.sizzle.heardAtFullLufs - f.slaps.ordinaryLandingLufs;
    assert.ok(gap <= 8, `an ordinary landing's slap is ${gap} LU under the sizzle`);
});
