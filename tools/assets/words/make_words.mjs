#!/usr/bin/env node
// Writes the shipped words-of-wisdom list that the toilet-roll sheets read:
//   node make_words.mjs --sayings sayings.json --out <bundle>/tex/fuckcsv_test.csv
// sayings.json: {"sayings": [[date "YYYY/MM/DD", name, town, text], ...]}.
// The game reads the file by turning every line break into ", ", wrapping the whole in "[" and
// "]" and decoding it as one JSON array, six cells a row, header first. So every cell is a JSON
// string, rows are joined by single line breaks, and the file ends without one (a trailing
// break would leave a dangling comma). Cells: date and time, code, town, name, date sent, text.
// Codes are "W" and three digits: never eight letters, so never a player's gift code.

import fs from 'node:fs';
import path from 'node:path';

const MIN_SAYINGS = 150;
const MAX_TEXT = 110;

function fail(message) {
    console.error(`make_words: ${message}`);
    process.exit(1);
}

function option(name) {
    const at = process.argv.indexOf(name);
    if (at < 0 || at + 1 >= process.argv.length) fail(`missing ${name}`);
    return process.argv[at + 1];
}

const sayingsFile = option('--sayings');
const outFile = option('--out');

let doc;
try {
    doc = JSON.parse(fs.readFileSync(sayingsFile, 'utf8'));
} catch (e) {
    fail(`cannot read ${sayingsFile}: ${e.message}`);
}
if (!doc || !Array.isArray(doc.sayings)) fail(`${sayingsFile} has no "sayings" list`);
if (doc.sayings.length < MIN_SAYINGS) fail(`${sayingsFile} holds ${doc.sayings.length} sayings, wanted ${MIN_SAYINGS} or more`);

const seen = new Set();
const rows = [['Date', 'Code', 'Town', 'Name', 'Sent', 'Words']];
doc.sayings.forEach((entry, i) => {
    const where = `saying ${i + 1}`;
    if (!Array.isArray(entry) || entry.length !== 4 || !entry.every((c) => typeof c === 'string')) {
        fail(`${where} is not [date, name, town, text]`);
    }
    const [date, name, town, text] = entry;
    const m = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(date);
    if (!m || +m[2] < 1 || +m[2] > 12 || +m[3] < 1 || +m[3] > 31) fail(`${where} has the date "${date}", wanted YYYY/MM/DD`);
    if (!name.trim() || !text.trim()) fail(`${where} has an empty name or text`);
    if (text.length > MAX_TEXT) fail(`${where} is ${text.length} characters long, wanted at most ${MAX_TEXT}`);
    if (/[\r\n]/.test(name + town + text)) fail(`${where} holds a line break`);
    if (seen.has(text)) fail(`${where} repeats an earlier text`);
    seen.add(text);
    // A steady time of day per entry: the game reads only the date part.
    const time = `${String(7 + (i * 5) % 14).padStart(2, '0')}:${String((i * 17) % 60).padStart(2, '0')}`;
    rows.push([`${date} ${time}`, `W${String(i + 1).padStart(3, '0')}`, town, name, date, text]);
});

const body = rows.map((row) => row.map((cell) => JSON.stringify(cell)).join(',')).join('\n');
fs.mkdirSync(path.dirname(outFile), { recursive: true });
fs.writeFileSync(outFile, body);
console.log(`make_words: ${doc.sayings.length} sayings in ${outFile}`);
