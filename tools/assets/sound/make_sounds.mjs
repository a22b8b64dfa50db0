#!/usr/bin/env node
// Makes the game's sounds into <out> (the bundle's audio/ folder), one group at a time so the
// build can run the groups side by side and redo only the group whose recipe changed:
//   sizzle  sizzle.ogg                      stereo loop of frying fat
//   slaps   bodyC<k>.ogg, left/bodyC<k>.ogg, right/bodyC<k>.ogg   (k in SLAP_NUMBERS)
//   camera  camera.ogg                      shutter of the victory photograph
//   truck   truck-arrive.wav                fire truck arriving
//   coin    coin.ogg, coin.m4a              coin pick-up (m4a: AAC by ffmpeg's own encoder)
//   music   music.mp3                       victory music loop (fluidsynth from our MIDI)
//   studio  studio.mp3                      level maker's music loop
//
// Effects are synthesised here, written as raw floats and finished by sox (level, 16 bits,
// panning), then encoded with oggenc, lame or ffmpeg. Levels are loudness (ffmpeg's EBU R128
// meter, as the game plays the file: a mono file on both sides): the slaps all at one
// momentary loudness, the truck and the coin at theirs, the music at -18 LUFS with its true
// peak under -1 dBTP; the sizzle at the loudness that keeps the victory music's entry close
// to play.
//
// Usage: node make_sounds.mjs --group NAME --out DIR --work DIR [--stamp FILE]
//        [--sox sox] [--oggenc oggenc] [--lame lame] [--ffmpeg ffmpeg]
//        [--fluidsynth fluidsynth] [--soundfont FILE]

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { RATE, interleaveF32, scaleToPeak } from './dsp.mjs';
import { loudness } from './mix_figures.mjs';
import { SLAP_NUMBERS, makeCamera, makeCoin, makeSizzle, makeSlap, makeTruck } from './effects.mjs';
import { TICKS_PER_BEAT, midiFile } from './midi.mjs';
import { kitchenTune, studioTune } from './tunes.mjs';

/// A fault in the inputs or a tool: reported as one line, never as a stack trace.
class SoundError extends Error {}

const EFFECT_PEAK_DB = -3;
const MUSIC_LUFS = -18;
/// Where the game first plays the victory music from, in ms.
const MUSIC_ENTRY_MS = 2300;
// Under the -1 dBTP ceiling with room for the mp3 encoder's overshoot.
const MUSIC_TRUE_PEAK_DB = -1.5;
/// Loudest 400 ms of one slap played at full volume. The shortest slaps have the highest
/// peaks for their loudness; at this level a panned one still peaks under -1 dBTP.
const SLAP_MOMENTARY_LUFS = -20;
/// A panned slap: the near side louder and the far side 12 dB under it, so that it is as
/// loud as the plain slap on both sides (near² + far² = 2).
const PANNED_FAR_DB = -12;
const PANNED_NEAR = Math.sqrt(2 / (1 + Math.pow(10, PANNED_FAR_DB / 10)));
const PANNED_FAR = PANNED_NEAR * Math.pow(10, PANNED_FAR_DB / 20);
/// The truck's and the coin's loudest 400 ms: a little over the music, far under nothing.
const EVENT_MOMENTARY_LUFS = -17;
/// The sizzle's loop: played at most at volume 0.5, it is the loudest of play, and the victory
/// music (-18 LUFS) enters no more than 6 LU over it.
const SIZZLE_LUFS = -21;

function parseArgs(argv) {
    const opt = {
        group: null, out: null, work: null, stamp: null, sox: 'sox', oggenc: 'oggenc', lame: 'lame',
        ffmpeg: 'ffmpeg', fluidsynth: 'fluidsynth', soundfont: '/usr/share/sounds/sf2/FluidR3_GM.sf2',
    };
    for (let i = 2; i < argv.length; i++) {
        const a = argv[i];
        const key = a.replace(/^--/, '');
        if (!a.startsWith('--') || !(key in opt)) throw new SoundError(`unknown argument ${a}`);
        if (i + 1 >= argv.length) throw new SoundError(`${a} needs a value`);
        opt[key] = argv[++i];
    }
    if (!opt.group || !opt.out || !opt.work) throw new SoundError('--group, --out and --work are required');
    if (!(opt.group in GROUPS)) {
        throw new SoundError(`unknown group ${opt.group}; groups: ${Object.keys(GROUPS).join(', ')}`);
    }
    return opt;
}

function run(tool, args) {
    const r = spawnSync(tool, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
    if (r.error) throw new SoundError(`cannot run ${tool}: ${r.error.message}`);
    if (r.status !== 0) {
        const tail = (r.stderr || r.stdout || '').trim().split('\n').slice(-4).join(' / ');
        const command = [path.basename(tool), ...args].join(' ');
        const shown = command.length > 160 ? `${command.slice(0, 157)}...` : command;
        throw new SoundError(`${shown} failed (exit ${r.status}): ${tail || 'no message'}`);
    }
    return r;
}

// Writes channels as raw floats and has sox turn them into a 16-bit WAV with the given
// peak level. extra: further sox effects after the level (e.g. a remix).
function finishWav(opt, channels, wav, peakDb, extra = []) {
    const raw = wav.replace(/\.wav$/, '.f32');
    // sox clips raw floats beyond full scale when it reads them: bring them inside first.
    fs.writeFileSync(raw, interleaveF32(scaleToPeak(channels, 0.9)));
    run(opt.sox, ['-t', 'f32', '-L', '-r', String(RATE), '-c', String(channels.length), raw,
        '-b', '16', wav, 'gain', '-n', String(peakDb), ...extra]);
    fs.rmSync(raw);
}

// The channels as the game plays them (a mono sound on both sides).
function asPlayed(channels) {
    return { left: channels[0], right: channels[channels.length > 1 ? 1 : 0] };
}

// Writes channels as a 16-bit WAV at a loudness: `measure` picks the figure of
// mix_figures.loudness ('integrated' or 'momentary') that is set to `lufs`.
function finishWavAtLoudness(opt, channels, wav, lufs, measure) {
    scaleToPeak(channels, 0.9);
    const now = loudness(opt.ffmpeg, asPlayed(channels))[measure];
    const raw = wav.replace(/\.wav$/, '.f32');
    fs.writeFileSync(raw, interleaveF32(channels));
    run(opt.sox, ['-t', 'f32', '-L', '-r', String(RATE), '-c', String(channels.length), raw,
        '-b', '16', wav, 'gain', (lufs - now).toFixed(2)]);
    fs.rmSync(raw);
}

function oggFromWav(opt, wav, ogg) {
    fs.mkdirSync(path.dirname(ogg), { recursive: true });
    run(opt.oggenc, ['-Q', '-q', '5', '-o', ogg, wav]);
}

// level: a peak in dBFS, or {lufs, measure} for a loudness.
function effect(opt, name, channels, outputs, level = EFFECT_PEAK_DB) {
    const wav = path.join(opt.work, `${name}.wav`);
    if (typeof level === 'number') finishWav(opt, channels, wav, level);
    else finishWavAtLoudness(opt, channels, wav, level.lufs, level.measure);
    for (const out of outputs) {
        const file = path.join(opt.out, out);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        if (out.endsWith('.ogg')) oggFromWav(opt, wav, file);
        else if (out.endsWith('.wav')) fs.copyFileSync(wav, file);
        else if (out.endsWith('.m4a')) {
            run(opt.ffmpeg, ['-hide_banner', '-loglevel', 'error', '-y', '-i', wav,
                '-c:a', 'aac', '-b:a', '128k', '-movflags', '+faststart', file]);
        } else throw new SoundError(`no encoder for ${out}`);
    }
    const seconds = channels[0].length / RATE;
    console.log(`make_sounds: ${outputs.join(', ')} (${channels.length} ch, ${(seconds * 1000).toFixed(0)} ms)`);
}

function makeSlaps(opt) {
    for (const k of SLAP_NUMBERS) {
        const wav = path.join(opt.work, `bodyC${k}.wav`);
        finishWavAtLoudness(opt, makeSlap(k), wav, SLAP_MOMENTARY_LUFS, 'momentary');
        oggFromWav(opt, wav, path.join(opt.out, `bodyC${k}.ogg`));
        // The game plays these for the object on that side of the stage.
        const near = `1v${PANNED_NEAR.toFixed(4)}`, far = `1v${PANNED_FAR.toFixed(4)}`;
        for (const [side, remix] of [['left', [near, far]], ['right', [far, near]]]) {
            const sided = path.join(opt.work, `bodyC${k}-${side}.wav`);
            run(opt.sox, [wav, sided, 'remix', ...remix]);
            oggFromWav(opt, sided, path.join(opt.out, side, `bodyC${k}.ogg`));
        }
    }
    console.log(`make_sounds: ${SLAP_NUMBERS.length} slaps at ${SLAP_MOMENTARY_LUFS} LUFS momentary, plain, left and right`);
}

// A song repeated three times, so the middle repetition starts with the echoes and held notes
// of the one before it, as the loop does when it comes round again.
function loopedMidi(song, repeats) {
    const beats = song.beats * TICKS_PER_BEAT;
    return midiFile(song.bpm, song.parts.map((p) => ({
        ...p,
        notes: Array.from({ length: repeats }, (_, r) => p.notes.map((n) => ({ ...n, tick: n.tick + r * beats }))).flat(),
    })));
}

function readF32(file) {
    const data = fs.readFileSync(file);
    return new Float32Array(data.buffer, data.byteOffset, Math.floor(data.length / 4));
}

// Evens out the render's loudest moments a little (2:1 above -16 dB, fast attack, with a
// 3 ms look-ahead) so the music reaches its loudness without its peaks clipping. It runs on
// the whole render: by the second repetition the compressor has settled into the loop.
function compressed(opt, raw) {
    const render = readF32(raw);
    let peak = 0;
    for (const v of render) peak = Math.max(peak, Math.abs(v));
    if (peak === 0) throw new SoundError(`${raw}: the synthesiser rendered silence`);
    // sox clips raw floats beyond full scale when it reads them.
    for (let i = 0; i < render.length; i++) render[i] *= 0.89 / peak;
    const levelled = raw.replace(/\.f32$/, '-levelled.f32');
    fs.writeFileSync(raw, Buffer.from(render.buffer, render.byteOffset, render.byteLength));
    const format = ['-t', 'f32', '-L', '-r', String(RATE), '-c', '2'];
    // Some of the soundfont's samples carry an offset: a 20 Hz high-pass first keeps the
    // music centred on zero in every second.
    run(opt.sox, [...format, raw, ...format, levelled, 'highpass', '20', 'highpass', '20',
        'compand', '0.003,0.15', '6:-70,-70,-16,-16,0,-8', '0', '-16', '0.003']);
    const out = readF32(levelled);
    fs.rmSync(raw);
    fs.rmSync(levelled);
    return out;
}

// entryMs: where the game first plays the loop from.
function music(opt, name, song, entryMs) {
    if (!fs.existsSync(opt.soundfont)) {
        throw new SoundError(`soundfont ${opt.soundfont} is missing (Debian package fluid-soundfont-gm)`);
    }
    const seconds = (song.beats * 60) / song.bpm;
    const frames = Math.round(seconds * RATE);
    // The synthesiser starts events on 64-sample blocks: a loop of whole blocks puts every
    // repetition's notes on the same samples, so repetitions come out identical.
    if (frames % 64 !== 0 || !Number.isInteger(seconds * 1000)) {
        throw new SoundError(`${name}: a loop of ${seconds} s is not a whole number of 64-sample blocks`);
    }
    const mid = path.join(opt.work, `${name}.mid`);
    const raw = path.join(opt.work, `${name}-render.f32`);
    fs.writeFileSync(mid, loopedMidi(song, 3));
    run(opt.fluidsynth, ['-n', '-i', '-q', '-R', '1', '-C', '0', '-g', '0.5', '-r', String(RATE),
        '-o', 'synth.sample-rate=44100', '-T', 'raw', '-O', 'float', '-E', 'little', '-F', raw, opt.soundfont, mid]);
    const all = compressed(opt, raw);
    if (all.length < 2 * (2 * frames + RATE)) throw new SoundError(`${name}: the render stops before its third repetition`);

    // Keep one repetition, turned so that the tune's first bar starts where the game first
    // plays the loop from (a level's first victory); the file opens with the tune's last
    // seconds. What follows it in the render shows how well it matches what comes after the
    // loop's end.
    const lead = Math.round((entryMs / 1000) * RATE);
    const channels = [new Float32Array(frames), new Float32Array(frames)];
    let mismatch = 0;
    for (let i = 0; i < frames; i++) {
        for (let c = 0; c < 2; c++) {
            const v = all[2 * (frames - lead + i) + c];
            channels[c][i] = v;
            if (i < RATE) mismatch = Math.max(mismatch, Math.abs(all[2 * (2 * frames - lead + i) + c] - v));
        }
    }
    const loop = path.join(opt.work, `${name}-loop.wav`);
    fs.writeFileSync(raw, interleaveF32(channels));
    run(opt.sox, ['-t', 'f32', '-L', '-r', String(RATE), '-c', '2', raw, '-e', 'floating-point', '-b', '32', loop]);
    fs.rmSync(raw);

    const { integrated: lufs, truePeak: peakDb } = loudness(opt.ffmpeg, asPlayed(channels));
    const gain = Math.min(MUSIC_LUFS - lufs, MUSIC_TRUE_PEAK_DB - peakDb);
    const wav = path.join(opt.work, `${name}.wav`);
    run(opt.sox, [loop, '-b', '16', wav, 'gain', gain.toFixed(2)]);
    fs.rmSync(loop);
    const mp3 = path.join(opt.out, `${name}.mp3`);
    run(opt.lame, ['--quiet', '-V', '2', wav, mp3]);
    const seam = 20 * Math.log10(Math.max(mismatch, 1e-9));
    console.log(`make_sounds: ${name}.mp3 (${seconds} s, ${(lufs + gain).toFixed(1)} LUFS, true peak ${(peakDb + gain).toFixed(1)} dBTP, ` +
                `repeat mismatch ${seam.toFixed(0)} dBFS)`);
}

const GROUPS = {
    sizzle: (opt) => effect(opt, 'sizzle', makeSizzle(), ['sizzle.ogg'], { lufs: SIZZLE_LUFS, measure: 'integrated' }),
    slaps: makeSlaps,
    camera: (opt) => effect(opt, 'camera', makeCamera(), ['camera.ogg']),
    truck: (opt) => effect(opt, 'truck-arrive', makeTruck(), ['truck-arrive.wav'],
        { lufs: EVENT_MOMENTARY_LUFS, measure: 'momentary' }),
    coin: (opt) => effect(opt, 'coin', makeCoin(), ['coin.ogg', 'coin.m4a'], { lufs: EVENT_MOMENTARY_LUFS, measure: 'momentary' }),
    music: (opt) => music(opt, 'music', kitchenTune(), MUSIC_ENTRY_MS),
    studio: (opt) => music(opt, 'studio', studioTune(), 0),
};

function main() {
    const opt = parseArgs(process.argv);
    fs.mkdirSync(opt.out, { recursive: true });
    fs.mkdirSync(opt.work, { recursive: true });
    GROUPS[opt.group](opt);
    if (opt.stamp) fs.writeFileSync(opt.stamp, `${opt.group}\n`);
}

try {
    main();
} catch (e) {
    if (e instanceof SoundError) {
        console.error(`make_sounds: ${e.message}`);
        process.exit(1);
    }
    throw e;
}
