// Writes Standard MIDI Files (format 1) for the synthesiser: one tempo track and one track
// per part, each part on its own channel with its own instrument, level, pan and reverb.

/// Ticks per quarter note of every file written here.
export const TICKS_PER_BEAT = 480;

function variableLength(value) {
    const bytes = [value & 0x7f];
    for (let v = value >> 7; v > 0; v >>= 7) bytes.unshift((v & 0x7f) | 0x80);
    return bytes;
}

function chunk(type, bytes) {
    const head = Buffer.alloc(8);
    head.write(type, 0, 'ascii');
    head.writeUInt32BE(bytes.length, 4);
    return Buffer.concat([head, Buffer.from(bytes)]);
}

// Events as [tick, order, bytes]; note-offs sort before note-ons at the same tick, so a note
// repeated back to back is not cut by its own predecessor's end.
function trackBytes(events) {
    events.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    const out = [];
    let last = 0;
    for (const [tick, , bytes] of events) {
        out.push(...variableLength(tick - last), ...bytes);
        last = tick;
    }
    out.push(0x00, 0xff, 0x2f, 0x00);
    return out;
}

const clamp7 = (v) => Math.max(0, Math.min(127, Math.round(v)));

/// A part: `channel` 0-15 (9 is percussion), `program` the General MIDI instrument (0-based),
/// `volume`, `pan` (0 left, 64 middle, 127 right) and `reverb` as controller values 0-127.
/// notes: {tick, length (ticks), pitch (MIDI number), velocity 1-127}.
/// On channel 9 the program chooses the drum kit (0 standard, 40 brushes).
export function midiFile(bpm, parts) {
    const tempo = Math.round(60000000 / bpm);
    const tracks = [trackBytes([[0, 0, [0xff, 0x51, 0x03, (tempo >> 16) & 0xff, (tempo >> 8) & 0xff, tempo & 0xff]]])];
    for (const part of parts) {
        const ch = part.channel;
        const events = [
            [0, 0, [0xb0 | ch, 7, clamp7(part.volume ?? 100)]],
            [0, 0, [0xb0 | ch, 10, clamp7(part.pan ?? 64)]],
            [0, 0, [0xb0 | ch, 91, clamp7(part.reverb ?? 40)]],
            [0, 0, [0xb0 | ch, 93, 0]],
            [0, 0, [0xc0 | ch, clamp7(part.program ?? 0)]],
        ];
        for (const n of part.notes) {
            const length = Math.max(1, Math.round(n.length));
            const tick = Math.round(n.tick);
            events.push([tick, 2, [0x90 | ch, clamp7(n.pitch), Math.max(1, clamp7(n.velocity))]]);
            events.push([tick + length, 1, [0x80 | ch, clamp7(n.pitch), 0]]);
        }
        tracks.push(trackBytes(events));
    }
    const header = Buffer.alloc(6);
    header.writeUInt16BE(1, 0);
    header.writeUInt16BE(tracks.length, 2);
    header.writeUInt16BE(TICKS_PER_BEAT, 4);
    return Buffer.concat([chunk('MThd', header), ...tracks.map((t) => chunk('MTrk', t))]);
}
