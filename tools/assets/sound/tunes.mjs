// The game's two music loops, written out note by note: the cheerful kitchen tune behind the
// victory photograph and the calmer tune of the level maker. Melodies are hand-written in a
// small text notation; the accompaniment is laid out from the chords by a few patterns.
//
// Melody notation: bars separated by '|', each note "<pitch><octave>:<beats>" (C5:1, F#4:.5,
// Bb5:1.5) or a rest "r:<beats>"; every bar must fill its metre. Chords: one or two names per
// bar ("C", "Am", "F G", "Cm7 F7", "C/Bb"), two names splitting the bar in halves.

import { TICKS_PER_BEAT } from './midi.mjs';
import { Random } from './dsp.mjs';

const PITCH_CLASS = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };
const QUALITY = {
    '': [0, 4, 7], m: [0, 3, 7], 7: [0, 4, 7, 10], m7: [0, 3, 7, 10], maj7: [0, 4, 7, 11],
    sus: [0, 5, 7], '7sus': [0, 5, 7, 10], 6: [0, 4, 7, 9], m6: [0, 3, 7, 9],
};

function pitchClass(name) {
    const m = /^([A-G])([#b]?)$/.exec(name);
    if (!m) throw new Error(`bad note name ${name}`);
    return (PITCH_CLASS[m[1]] + (m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0) + 12) % 12;
}

/// MIDI number of a note such as "C4" (60) or "Bb5".
export function notePitch(text) {
    const m = /^([A-G][#b]?)(-?\d)$/.exec(text);
    if (!m) throw new Error(`bad note ${text}`);
    return 12 * (Number(m[2]) + 1) + pitchClass(m[1]);
}

/// A chord name as {root, tones (pitch classes), bass (pitch class)}.
export function parseChord(name) {
    const m = /^([A-G][#b]?)(m7|maj7|7sus|sus|m6|m|7|6|)(?:\/([A-G][#b]?))?$/.exec(name);
    if (!m) throw new Error(`bad chord ${name}`);
    const root = pitchClass(m[1]);
    const tones = QUALITY[m[2]].map((i) => (root + i) % 12);
    return { name, root, tones, bass: m[3] ? pitchClass(m[3]) : root };
}

/// Melody text to notes {beat, beats, pitch} (beat counted from the melody's start); a bar that
/// does not fill `beatsPerBar` is an error naming the bar.
export function parseMelody(text, beatsPerBar = 4) {
    const notes = [];
    const bars = text.split('|').map((b) => b.trim()).filter((b) => b.length);
    bars.forEach((bar, index) => {
        let beat = 0;
        for (const token of bar.split(/\s+/)) {
            const [name, length] = token.split(':');
            const beats = Number(length);
            if (!(beats > 0)) throw new Error(`bar ${index + 1}: bad length in ${token}`);
            if (name !== 'r') notes.push({ beat: index * beatsPerBar + beat, beats, pitch: notePitch(name) });
            beat += beats;
        }
        if (Math.abs(beat - beatsPerBar) > 1e-9) {
            throw new Error(`bar ${index + 1} ("${bar}") holds ${beat} beats, not ${beatsPerBar}`);
        }
    });
    return { notes, bars: bars.length };
}

/// Chord text to spans {beat, beats, chord}.
export function parseChords(text, beatsPerBar = 4) {
    const spans = [];
    const bars = text.split('|').map((b) => b.trim()).filter((b) => b.length);
    bars.forEach((bar, index) => {
        const names = bar.split(/\s+/);
        const beats = beatsPerBar / names.length;
        names.forEach((name, k) => spans.push({ beat: index * beatsPerBar + k * beats, beats, chord: parseChord(name) }));
    });
    return { spans, bars: bars.length };
}

// Chord tones inside [low, high], lowest first.
function voicing(chord, low, high) {
    const out = [];
    for (let p = low; p <= high; p++) if (chord.tones.includes(p % 12)) out.push(p);
    return out;
}

// The pitch of class pc nearest to `around`.
function near(pc, around) {
    let best = pc;
    for (let p = pc; p < 128; p += 12) if (Math.abs(p - around) < Math.abs(best - around)) best = p;
    return best;
}

// Collects notes of one instrument's part, in beats, turned into ticks at the end. `voice`
// holds its channel, instrument and levels.
class Part {
    constructor(voice) {
        this.voice = voice;
        this.notes = [];
    }

    add(beat, beats, pitch, velocity) {
        this.notes.push({ beat, beats, pitch, velocity });
    }

    toMidi() {
        return {
            ...this.voice,
            notes: this.notes.map((n) => ({
                tick: n.beat * TICKS_PER_BEAT, length: n.beats * TICKS_PER_BEAT, pitch: n.pitch, velocity: n.velocity,
            })),
        };
    }
}

// Builds a song from sections laid end to end. Each section: chords, melody and the names of
// the layers that play in it; `arrange(section, start, parts, random)` adds the layers.
function buildSong({ bpm, beatsPerBar, sections, parts, arrange, seed }) {
    const random = new Random(seed);
    let start = 0;
    for (const section of sections) {
        const chords = parseChords(section.chords, beatsPerBar);
        const melody = parseMelody(section.melody, beatsPerBar);
        if (chords.bars !== melody.bars) {
            throw new Error(`section ${section.name}: ${chords.bars} bars of chords, ${melody.bars} of melody`);
        }
        arrange({ ...section, chords: chords.spans, melody: melody.notes, bars: chords.bars }, start, parts, random);
        start += chords.bars * beatsPerBar;
    }
    return { bpm, beatsPerBar, beats: start, parts: Object.values(parts).map((p) => p.toMidi()) };
}

const jitter = (random, v, spread) => v + Math.round(random.range(-spread, spread));

// ---------------------------------------------------------------------------------------------
// The kitchen tune: C major, 120 beats a minute, 48 bars (96 s). Marimba sings the tune over a
// strummed nylon guitar played like a ukulele, a plucked bass and light hand percussion;
// glockenspiel and pizzicato strings join in the later sections.

const KITCHEN_A = {
    chords: 'C | Em7 | F | G | C | Em7 | F G | C G',
    melody: `E5:.5 G5:.5 r:.5 G5:.5 A5:.5 G5:.5 E5:1 | D5:.5 E5:.5 r:.5 B4:.5 D5:1 r:1 |
             C5:.5 F5:.5 r:.5 F5:.5 G5:.5 F5:.5 A5:1 | G5:1.5 F5:.5 E5:.5 D5:.5 B4:1 |
             E5:.5 G5:.5 r:.5 G5:.5 A5:.5 G5:.5 C6:1 | B5:.5 G5:.5 r:.5 E5:.5 G5:1 r:1 |
             A5:.5 G5:.5 F5:.5 A5:.5 G5:.5 F5:.5 D5:1 | C5:1.5 r:.5 G4:.5 A4:.5 B4:1`,
};
const KITCHEN_A2 = {
    chords: 'C | Em7 | F | G | C | Em7 | F G | C',
    melody: `E5:.5 G5:.5 r:.5 G5:.5 A5:.5 G5:.5 E5:1 | D5:.5 E5:.5 r:.5 B4:.5 D5:1 r:1 |
             C5:.5 F5:.5 r:.5 F5:.5 G5:.5 F5:.5 A5:1 | G5:1.5 F5:.5 E5:.5 D5:.5 B4:1 |
             E5:.5 G5:.5 r:.5 G5:.5 A5:.5 G5:.5 C6:1 | B5:.5 G5:.5 r:.5 E5:.5 G5:1 r:1 |
             A5:.5 C6:.5 r:.5 A5:.5 G5:.5 B5:.5 D6:1 | C6:1.5 G5:.5 E5:.5 D5:.5 C5:1`,
};
const KITCHEN_B = {
    chords: 'F | G | Em | A7 | Dm7 | G7 | F | G',
    melody: `A5:1 C6:1 A5:.5 G5:.5 F5:1 | G5:1 B5:1 G5:.5 F5:.5 D5:1 |
             E5:.5 G5:.5 B5:1 A5:.5 G5:.5 E5:1 | C#5:.5 E5:.5 A5:1 G5:1 r:1 |
             F5:.5 A5:.5 D6:1 C6:.5 A5:.5 F5:1 | D5:.5 G5:.5 B5:1 A5:.5 G5:.5 F5:1 |
             A5:.5 G5:.5 F5:.5 E5:.5 F5:.5 G5:.5 A5:1 | B5:1 D6:.5 B5:.5 G5:1 r:1`,
};
const KITCHEN_C = {
    chords: 'Am | F | C | G | Am | F | D7 | G',
    melody: `A5:.5 r:.5 E5:.5 r:.5 A5:.5 B5:.5 C6:1 | A5:1 r:1 F5:.5 G5:.5 A5:1 |
             G5:.5 r:.5 E5:.5 r:.5 G5:.5 A5:.5 G5:1 | D5:1 r:1 B4:.5 C5:.5 D5:1 |
             E5:.5 A5:.5 C6:.5 A5:.5 E6:1 D6:1 | C6:.5 A5:.5 F5:.5 A5:.5 C6:1 r:1 |
             F#5:.5 A5:.5 D6:.5 C6:.5 A5:.5 F#5:.5 D5:1 | G5:.5 F5:.5 D5:.5 B4:.5 G4:1 r:1`,
};

// Percussion keys of the General MIDI kit.
const KICK = 36, STICK = 37, CLAP = 39, HAT = 42, TAMBOURINE = 54, HI_BLOCK = 76, LO_BLOCK = 77, SHAKER = 82;

function arrangeKitchen(s, start, parts, random) {
    const { lead, glock, guitar, pizz, bass, drums } = parts;
    for (const n of s.melody) {
        lead.add(start + n.beat, Math.min(n.beats, 1.5) * 0.9, n.pitch, jitter(random, 100, 6));
        if (s.layers.includes('glock')) glock.add(start + n.beat, Math.min(n.beats, 1) * 0.8, n.pitch + 12, jitter(random, 76, 5));
    }
    // The strum: down on 1 and 2, up on the and of 2, up on the and of 3, down-up on 4.
    const strum = [[0, 92, 1], [1, 78, 1], [1.5, 62, -1], [2.5, 66, -1], [3, 84, 1], [3.5, 60, -1]];
    for (const span of s.chords) {
        const voice = voicing(span.chord, 62, 74).slice(0, 4);
        for (const [at, velocity, direction] of strum) {
            if (at < 0 || at >= span.beats) continue;
            const order = direction > 0 ? voice : [...voice].reverse();
            order.forEach((p, i) => guitar.add(start + span.beat + at + i * 0.022, 0.38, p, jitter(random, velocity - i * 4, 4)));
        }
        // The bass: root, a short fifth, root again and a note leading on.
        const root = near(span.chord.bass, 41);
        const fifth = root + 7;
        if (span.beats >= 4) {
            bass.add(start + span.beat, 0.9, root, jitter(random, 100, 4));
            bass.add(start + span.beat + 1.5, 0.4, fifth, jitter(random, 80, 4));
            bass.add(start + span.beat + 2, 0.9, root, jitter(random, 92, 4));
            bass.add(start + span.beat + 3, 0.9, fifth - 12 < 33 ? fifth : fifth - 12, jitter(random, 86, 4));
        } else {
            bass.add(start + span.beat, 0.9, root, jitter(random, 100, 4));
            bass.add(start + span.beat + 1, 0.9, fifth, jitter(random, 84, 4));
        }
        if (s.layers.includes('pizz')) {
            const chord = voicing(span.chord, 55, 67).slice(0, 3);
            for (let at = 0.5; at < span.beats; at += 1) for (const p of chord) pizz.add(start + span.beat + at, 0.3, p, jitter(random, 70, 5));
        }
    }
    for (let bar = 0; bar < s.bars; bar++) {
        const b = start + bar * 4;
        const last = bar === s.bars - 1;
        for (let i = 0; i < 8; i++) drums.add(b + i * 0.5, 0.25, SHAKER, jitter(random, i % 2 ? 52 : 74, 5));
        if (s.layers.includes('light')) {
            for (const at of [0.5, 1.5, 2.75, 3.5]) drums.add(b + at, 0.25, at % 1 ? HI_BLOCK : LO_BLOCK, jitter(random, 70, 6));
            drums.add(b, 0.5, KICK, 70);
            continue;
        }
        drums.add(b, 0.5, KICK, jitter(random, 98, 3));
        drums.add(b + 2, 0.5, KICK, jitter(random, 90, 3));
        if (bar % 2 === 1) drums.add(b + 2.5, 0.5, KICK, jitter(random, 70, 3));
        drums.add(b + 1, 0.25, s.layers.includes('claps') ? CLAP : STICK, jitter(random, 84, 4));
        drums.add(b + 3, 0.25, s.layers.includes('claps') ? CLAP : STICK, jitter(random, 88, 4));
        if (s.layers.includes('tambourine')) drums.add(b + 3, 0.25, TAMBOURINE, jitter(random, 64, 4));
        if (last) {
            // A little fill into the next section.
            for (const at of [3, 3.25, 3.5, 3.75]) drums.add(b + at, 0.2, at === 3.75 ? HI_BLOCK : LO_BLOCK, 60 + at * 6);
        }
        for (let i = 0; i < 4; i++) drums.add(b + i + 0.5, 0.2, HAT, jitter(random, 40, 4));
    }
}

/// The victory music: 96 s, loops on itself.
export function kitchenTune() {
    const parts = {
        lead: new Part({ channel: 0, program: 12, volume: 112, pan: 60, reverb: 45 }),
        glock: new Part({ channel: 1, program: 9, volume: 96, pan: 80, reverb: 60 }),
        guitar: new Part({ channel: 2, program: 24, volume: 92, pan: 44, reverb: 35 }),
        pizz: new Part({ channel: 3, program: 45, volume: 80, pan: 90, reverb: 50 }),
        bass: new Part({ channel: 4, program: 32, volume: 104, pan: 64, reverb: 15 }),
        drums: new Part({ channel: 9, program: 0, volume: 102, pan: 64, reverb: 30 }),
    };
    return buildSong({
        bpm: 120, beatsPerBar: 4, seed: 42, parts, arrange: arrangeKitchen,
        sections: [
            { name: 'A', ...KITCHEN_A, layers: [] },
            { name: 'A2', ...KITCHEN_A2, layers: ['tambourine', 'pizz'] },
            { name: 'B', ...KITCHEN_B, layers: ['claps', 'pizz'] },
            { name: 'A2', ...KITCHEN_A2, layers: ['glock', 'tambourine'] },
            { name: 'C', ...KITCHEN_C, layers: ['light', 'glock'] },
            { name: 'B', ...KITCHEN_B, layers: ['claps', 'pizz', 'glock'] },
        ],
    });
}

// ---------------------------------------------------------------------------------------------
// The studio tune: F major, 96 beats a minute, 32 bars (80 s). A vibraphone plays a slow tune
// over an electric piano, a round bass, a soft pad, celesta arpeggios and brushes.

const STUDIO_A = {
    chords: 'Fmaj7 | Em7 A7 | Dm7 | Cm7 F7 | Bbmaj7 | Am7 | Gm7 | C7sus C7',
    melody: `A4:1.5 C5:.5 E5:2 | D5:1 E5:.5 G5:.5 E5:1 C#5:1 | D5:1.5 F5:.5 A5:1 C6:1 |
             Bb5:1 G5:.5 Eb5:.5 A5:1 Eb5:1 | D5:1.5 F5:.5 A5:2 | G5:1 E5:.5 C5:.5 E5:2 |
             F5:1 D5:.5 Bb4:.5 D5:1 F5:1 | G5:2 E5:1 r:1`,
};
const STUDIO_A2 = {
    chords: STUDIO_A.chords,
    melody: `C5:1.5 A4:.5 E5:1 F5:1 | G5:1 E5:.5 D5:.5 C#5:1 E5:1 | F5:1.5 E5:.5 D5:1 A5:1 |
             G5:1 Eb5:.5 C5:.5 Eb5:1 A5:1 | Bb5:1.5 A5:.5 F5:1 D5:1 | E5:1 C5:.5 A4:.5 C5:2 |
             Bb5:1 A5:.5 G5:.5 F5:1 D5:1 | C5:2 Bb4:1 r:1`,
};
const STUDIO_B = {
    chords: 'Bbmaj7 | C/Bb | Am7 | Dm7 | Gm7 | C7 | Fmaj7 | C7',
    melody: `F5:.5 A5:.5 D6:2 C6:1 | G5:.5 E5:.5 C5:2 r:1 | E5:.5 G5:.5 C6:2 A5:1 |
             F5:1.5 E5:.5 D5:2 | D5:.5 F5:.5 Bb5:2 A5:1 | G5:1 E5:1 Bb5:1 G5:1 |
             A5:3 r:1 | r:2 G4:.5 A4:.5 C5:1`,
};

const BRUSH_SLAP = 38, BRUSH_SWIRL = 40;

function arrangeStudio(s, start, parts, random) {
    const { vibes, piano, celesta, bass, pad, drums } = parts;
    for (const n of s.melody) vibes.add(start + n.beat, n.beats * 0.95, n.pitch, jitter(random, 102, 6));
    for (const span of s.chords) {
        const voice = voicing(span.chord, 53, 66).slice(0, 4);
        const hits = span.beats >= 4 ? [[0, 1.4, 70], [1.5, 0.9, 58], [3, 0.9, 62]] : [[0, 1.4, 68], [1.5, 0.4, 56]];
        for (const [at, length, velocity] of hits) {
            voice.forEach((p, i) => piano.add(start + span.beat + at + i * 0.012, length, p, jitter(random, velocity, 4)));
        }
        const root = near(span.chord.bass, 40);
        bass.add(start + span.beat, 1.4, root, jitter(random, 96, 4));
        bass.add(start + span.beat + 1.5, 0.45, root + 7, jitter(random, 76, 4));
        if (span.beats >= 4) {
            bass.add(start + span.beat + 2, 1.4, root + 12, jitter(random, 82, 4));
            bass.add(start + span.beat + 3.5, 0.45, root + 10, jitter(random, 70, 4));
        }
        if (s.layers.includes('pad')) {
            for (const p of voicing(span.chord, 60, 72).slice(0, 4)) pad.add(start + span.beat, span.beats, p, 50);
        }
        if (s.layers.includes('celesta')) {
            // Up and down the chord in eighths.
            const up = voicing(span.chord, 72, 86);
            const arp = [...up, ...up.slice(1, -1).reverse()];
            for (let i = 0; i < span.beats * 2; i++) {
                const p = arp[i % arp.length];
                celesta.add(start + span.beat + i * 0.5, 0.45, p, jitter(random, i % 2 ? 38 : 48, 4));
            }
        }
    }
    for (let bar = 0; bar < s.bars; bar++) {
        const b = start + bar * 4;
        drums.add(b, 0.5, KICK, jitter(random, 72, 3));
        drums.add(b + 2.5, 0.5, KICK, jitter(random, 58, 3));
        drums.add(b + 2, 0.25, BRUSH_SLAP, jitter(random, 62, 4));
        drums.add(b, 3.9, BRUSH_SWIRL, jitter(random, 40, 3));
        for (let i = 0; i < 8; i++) drums.add(b + i * 0.5, 0.25, HAT, jitter(random, i % 2 ? 30 : 42, 3));
    }
}

/// The level maker's music: 80 s, loops on itself.
export function studioTune() {
    const parts = {
        vibes: new Part({ channel: 0, program: 11, volume: 127, pan: 70, reverb: 70 }),
        piano: new Part({ channel: 1, program: 4, volume: 70, pan: 54, reverb: 55 }),
        celesta: new Part({ channel: 2, program: 8, volume: 86, pan: 88, reverb: 75 }),
        bass: new Part({ channel: 3, program: 33, volume: 84, pan: 64, reverb: 20 }),
        pad: new Part({ channel: 4, program: 89, volume: 80, pan: 40, reverb: 80 }),
        drums: new Part({ channel: 9, program: 40, volume: 100, pan: 64, reverb: 45 }),
    };
    return buildSong({
        bpm: 96, beatsPerBar: 4, seed: 17, parts, arrange: arrangeStudio,
        sections: [
            { name: 'A', ...STUDIO_A, layers: [] },
            { name: 'A2', ...STUDIO_A2, layers: ['celesta'] },
            { name: 'B', ...STUDIO_B, layers: ['pad', 'celesta'] },
            { name: 'A', ...STUDIO_A, layers: ['pad'] },
        ],
    });
}
