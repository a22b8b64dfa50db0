// The music's source side: the MIDI files the synthesiser plays and the note notation the
// tunes are written in. Run with: node --test tests/assets_sound/tunes.test.mjs

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { TICKS_PER_BEAT, midiFile } from '../../tools/assets/sound/midi.mjs';
import { kitchenTune, notePitch, parseChord, parseMelody, studioTune } from '../../tools/assets/sound/tunes.mjs';

// Reads a format-1 file back into {division, tempo, tracks: [[{tick, status, data}]]}.
function readMidi(buffer) {
    assert.equal(buffer.toString('ascii', 0, 4), 'MThd');
    const division = buffer.readUInt16BE(12);
    const count = buffer.readUInt16BE(10);
    let at = 14;
    const tracks = [];
    let tempo = null;
    for (let t = 0; t < count; t++) {
        assert.equal(buffer.toString('ascii', at, at + 4), 'MTrk');
        const end = at + 8 + buffer.readUInt32BE(at + 4);
        at += 8;
        let tick = 0;
        const events = [];
        while (at < end) {
            let delta = 0;
            for (;;) {
                const b = buffer[at++];
                delta = (delta << 7) | (b & 0x7f);
                if (!(b & 0x80)) break;
            }
            tick += delta;
            const status = buffer[at++];
            if (status === 0xff) {
                const type = buffer[at++];
                const length = buffer[at++];
                if (type === 0x51) tempo = buffer.readUIntBE(at, 3);
                events.push({ tick, status, type });
                at += length;
            } else {
                const size = (status & 0xf0) === 0xc0 ? 1 : 2;
                events.push({ tick, status, data: [...buffer.subarray(at, at + size)] });
                at += size;
            }
        }
        assert.equal(at, end, 'a track runs past its stated length');
        tracks.push(events);
    }
    return { division, tempo, tracks };
}

test('notes far apart keep their times (multi-byte delta times)', () => {
    // Deltas of 127, 128, 16383 and 2^21 ticks need one to four bytes.
    const ticks = [0, 127, 255, 16638, 16638 + 2 ** 21];
    const file = midiFile(120, [{ channel: 0, program: 12, notes: ticks.map((tick) => ({ tick, length: 1, pitch: 60, velocity: 90 })) }]);
    const { division, tempo, tracks } = readMidi(file);
    assert.equal(division, TICKS_PER_BEAT);
    assert.equal(tempo, 500000);
    const ons = tracks[1].filter((e) => (e.status & 0xf0) === 0x90).map((e) => e.tick);
    assert.deepEqual(ons, ticks);
});

test('a note repeated back to back ends before it starts again', () => {
    const notes = [0, 480, 960].map((tick) => ({ tick, length: 480, pitch: 64, velocity: 100 }));
    const { tracks } = readMidi(midiFile(96, [{ channel: 3, program: 33, notes }]));
    const at480 = tracks[1].filter((e) => e.tick === 480 && e.data);
    assert.deepEqual(at480.map((e) => e.status), [0x83, 0x93], 'off then on at the shared tick');
});

test('parts get their channel, instrument and levels before any note', () => {
    const notes = [{ tick: 0, length: 10, pitch: 36, velocity: 200 }];
    const { tracks } = readMidi(midiFile(120, [{ channel: 9, program: 40, volume: 90, pan: 20, reverb: 70, notes }]));
    const events = tracks[1];
    const firstNote = events.findIndex((e) => (e.status & 0xf0) === 0x90);
    const setup = events.slice(0, firstNote);
    assert.deepEqual(setup.find((e) => e.status === 0xc9).data, [40]);
    const controllers = Object.fromEntries(setup.filter((e) => e.status === 0xb9).map((e) => e.data));
    assert.deepEqual(controllers, { 7: 90, 10: 20, 91: 70, 93: 0 });
    assert.equal(events[firstNote].data[1], 127, 'velocity is clamped to 127');
});

test('the notation reads pitches, rests and chords', () => {
    assert.equal(notePitch('C4'), 60);
    assert.equal(notePitch('Bb5'), 82);
    assert.equal(notePitch('F#4'), 66);
    const { notes, bars } = parseMelody('C5:1 r:1 E5:.5 G5:1.5 | A4:4');
    assert.equal(bars, 2);
    assert.deepEqual(notes.map((n) => [n.beat, n.beats, n.pitch]), [[0, 1, 72], [2, 0.5, 76], [2.5, 1.5, 79], [4, 4, 69]]);
    assert.deepEqual(parseChord('Cm7').tones, [0, 3, 7, 10]);
    assert.deepEqual(parseChord('C/Bb').bass, 10);
});

test('a bar that does not fill its metre, or a bad token, is an error naming it', () => {
    assert.throws(() => parseMelody('C5:1 D5:1 | E5:1 F5:1 G5:1'), /bar 1 .* 2 beats, not 4/);
    assert.throws(() => parseMelody('C5:4 | H5:4'), /bad note H5/);
    assert.throws(() => parseMelody('C5:x D5:3'), /bar 1: bad length/);
    assert.throws(() => parseChord('Cdim9'), /bad chord/);
});

test('both tunes are whole loops of whole bars inside 60-120 s', () => {
    for (const song of [kitchenTune(), studioTune()]) {
        const seconds = (song.beats * 60) / song.bpm;
        assert.ok(seconds >= 60 && seconds <= 120, `${seconds} s`);
        assert.equal(song.beats % song.beatsPerBar, 0);
        for (const part of song.parts) {
            for (const n of part.notes) {
                // Every note starts inside the loop; held notes may ring into the next round.
                assert.ok(n.tick >= 0 && n.tick < song.beats * TICKS_PER_BEAT, `note at ${n.tick}`);
                assert.ok(n.pitch >= 24 && n.pitch <= 108, `pitch ${n.pitch}`);
            }
        }
    }
});
