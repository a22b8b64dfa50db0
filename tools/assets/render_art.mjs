#!/usr/bin/env node
// Renders the game's own art (the pan, the strip, the hand, the victory buttons, the smoke
// puff) from the art manifest into the bundle, each picture at its bundle path in three
// resolutions: <name>.png at its plain size, <name>@2x.png and <name>@4x.png at 2 and 4 times.
//
// A manifest entry is one picture: either one SVG drawn at the picture's size, or a sheet of
// equal frames laid out row by row, each frame its own SVG (optionally with colours swapped).
// A sheet's frames are drawn one by one, in parallel, and then placed texel for texel into the
// sheet: drawing a 6400 x 7840 sheet in one go makes rsvg-convert filter and mask at the whole
// sheet's size and takes ten times as long.
//
// Re-running is cheap: a state file remembers what each picture was drawn from, and a picture
// is drawn again only when its SVG text, the recipe or a file of it changed.
//
// Usage: node render_art.mjs --manifest art/manifest.json --out <bundle dir>
//        [--root <folder the SVG paths are relative to; default: the manifest's folder>]
//        [--jobs N] [--force] [--rsvg rsvg-convert] [--stamp FILE] [--state FILE]

import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
    PictureError, failOnErrors, fmt, parseOptions, pngSize, readJson, readRunState, run, writeRunState,
} from './render_pictures.mjs';

// Bump when the way sheets are put together changes, so every picture is drawn again.
const RECIPE = 'art-sheet-v1';
/// The three resolutions: file suffix and pixel scale.
export const RESOLUTIONS = [['', 1], ['@2x', 2], ['@4x', 4]];
const ENTRY_KEYS = new Set(['path', 'size', 'svg', 'frames', 'sheet', 'greys', 'plainOnly', 'note']);
const SHEET_KEYS = new Set(['frame', 'columns', 'count']);
const PATH_PATTERN = /^[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*(\/[A-Za-z0-9_-]+(\.[A-Za-z0-9_-]+)*)*\.png$/;
const HEX = /^#[0-9a-fA-F]{6}$/;

function parseArgs(argv) {
    const opt = parseOptions(argv, {
        manifest: null, out: null, root: null, force: false, rsvg: 'rsvg-convert', stamp: null, state: null,
        jobs: Math.max(1, os.availableParallelism ? os.availableParallelism() : os.cpus().length),
    }, { manifest: null, out: null, root: null, jobs: Number, rsvg: null, stamp: null, state: null });
    if (!opt.manifest || !opt.out) throw new PictureError('--manifest and --out are required');
    opt.root ??= path.dirname(opt.manifest);
    return opt;
}

/// The longest texture side every phone takes (OpenGL ES 3.0 promises 2048, many phones stop
/// at 4096): no resolution of a picture is drawn past it.
export const TEXTURE_LIMIT = 4096;

/// The bundle files of a picture path: plain, @2x, @4x ("tex/a.4.png" -> "tex/a.4@2x.png").
export function resolutionFiles(picturePath, plainOnly = false, size = null) {
    const stem = picturePath.slice(0, -'.png'.length);
    return resolutionsOf(plainOnly, size).map(([suffix]) => `${stem}${suffix}.png`);
}

/// A picture already sharper than any screen needs ("plainOnly") ships at its plain size only;
/// a resolution whose longer side would pass TEXTURE_LIMIT is not made (the game takes the
/// next smaller one).
export function resolutionsOf(plainOnly, size = null) {
    const fits = ([, scale]) => !size || Math.max(...size) * scale <= TEXTURE_LIMIT;
    return plainOnly ? RESOLUTIONS.slice(0, 1) : RESOLUTIONS.filter((r, i) => i === 0 || fits(r));
}

const isWhole = (n) => Number.isInteger(n) && n > 0;
const isPair = (v) => Array.isArray(v) && v.length === 2 && v.every(isWhole);

/// Checks one manifest entry; returns the faults found, each naming what is wrong.
function entryFaults(entry) {
    const faults = [];
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) return ['is not an object'];
    for (const key of Object.keys(entry)) if (!ENTRY_KEYS.has(key)) faults.push(`has an unknown field "${key}"`);
    if (typeof entry.path !== 'string' || !PATH_PATTERN.test(entry.path) || entry.path.includes('@')) {
        faults.push('needs a "path" like "tex/name.png" (letters, digits, "_", "-", ".", no "@" or "..")');
    }
    if (!isPair(entry.size)) faults.push('needs a "size" of two whole pixel numbers [width, height]');
    const hasSvg = entry.svg !== undefined;
    const hasFrames = entry.frames !== undefined;
    if (hasSvg === hasFrames) faults.push('needs exactly one of "svg" (one picture) or "frames" (a sheet)');
    if (hasSvg && typeof entry.svg !== 'string') faults.push('"svg" must be a path');
    if (hasFrames && entry.sheet === undefined) faults.push('has "frames" but no "sheet" layout');
    if (entry.greys !== undefined && typeof entry.greys !== 'boolean') faults.push('"greys" must be true or false');
    if (entry.plainOnly !== undefined && typeof entry.plainOnly !== 'boolean') faults.push('"plainOnly" must be true or false');
    if (entry.sheet !== undefined) {
        const sheet = entry.sheet;
        if (typeof sheet !== 'object' || sheet === null || !isPair(sheet.frame)) {
            faults.push('"sheet" needs a "frame" size [width, height]');
        } else if (isPair(entry.size)) {
            for (const key of Object.keys(sheet)) if (!SHEET_KEYS.has(key)) faults.push(`"sheet" has an unknown field "${key}"`);
            const [w, h] = entry.size;
            const [fw, fh] = sheet.frame;
            if (w % fw !== 0 || h % fh !== 0) {
                faults.push(`frames of ${fw}x${fh} do not tile a ${w}x${h} sheet`);
            } else {
                const columns = w / fw;
                const cells = columns * (h / fh);
                if (sheet.columns !== undefined && sheet.columns !== columns) {
                    faults.push(`"sheet" says ${sheet.columns} columns, but ${fw}-wide frames give ${columns}`);
                }
                const count = sheet.count ?? cells;
                if (!isWhole(count) || count > cells) faults.push(`"sheet" count ${sheet.count} does not fit ${cells} cells`);
                if (hasFrames) {
                    if (!Array.isArray(entry.frames)) {
                        faults.push('"frames" must be a list');
                    } else {
                        if (entry.frames.length !== count) {
                            faults.push(`lists ${entry.frames.length} frames for a sheet of ${count}`);
                        }
                        entry.frames.forEach((frame, i) => {
                            const ok = typeof frame === 'string' ||
                                (typeof frame === 'object' && frame !== null && typeof frame.svg === 'string' &&
                                 Object.keys(frame).every((k) => k === 'svg' || k === 'recolour') &&
                                 (frame.recolour === undefined || (typeof frame.recolour === 'object' && frame.recolour !== null &&
                                  Object.entries(frame.recolour).every(([a, b]) => HEX.test(a) && typeof b === 'string' && HEX.test(b)))));
                            if (!ok) faults.push(`frame ${i + 1} must be an SVG path or {"svg": path, "recolour": {"#rrggbb": "#rrggbb"}}`);
                        });
                    }
                }
            }
        }
    }
    return faults;
}

/// The manifest's entries, or every fault in it (each naming the entry).
export function checkManifest(manifest) {
    const errors = [];
    if (typeof manifest !== 'object' || manifest === null || !Array.isArray(manifest.pictures)) {
        return { entries: [], errors: ['the manifest has no "pictures" list'] };
    }
    const seen = new Set();
    manifest.pictures.forEach((entry, i) => {
        const name = typeof entry?.path === 'string' ? entry.path : `entry ${i + 1}`;
        for (const fault of entryFaults(entry)) errors.push(`${name}: ${fault}`);
        if (typeof entry?.path === 'string') {
            if (seen.has(entry.path)) errors.push(`${name}: is listed twice`);
            seen.add(entry.path);
        }
    });
    return { entries: errors.length ? [] : manifest.pictures, errors };
}

function escapeRegExp(text) {
    return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/// Swaps exact colours ("#fabb9c" -> "#ffceb7"), all in one pass so a new colour is never
/// swapped again; a colour that never occurs is a fault (a typo would pass silently otherwise).
export function recolour(text, map, what) {
    const keys = Object.keys(map ?? {});
    if (keys.length === 0) return text;
    const lookup = new Map(keys.map((k) => [k.toLowerCase(), map[k]]));
    const pattern = new RegExp(`(${keys.map(escapeRegExp).join('|')})(?![0-9a-fA-F])`, 'gi');
    const found = new Set();
    const result = text.replace(pattern, (m) => {
        found.add(m.toLowerCase());
        return lookup.get(m.toLowerCase());
    });
    const missing = keys.filter((k) => !found.has(k.toLowerCase()));
    if (missing.length) throw new PictureError(`${what}: colour(s) to swap never occur: ${missing.join(', ')}`);
    return result;
}

/// One frame (or a whole single picture) as a standalone SVG of w x h pixels: its own SVG
/// nested as a viewport that fills the picture, with its colours swapped as the entry says.
export function frameSvg(root, frame, w, h) {
    const relative = typeof frame === 'string' ? frame : frame.svg;
    const file = path.resolve(root, relative);
    let text;
    try {
        text = fs.readFileSync(file, 'utf8');
    } catch (e) {
        throw new PictureError(`cannot read SVG ${file}: ${e.message}`);
    }
    const open = /<svg\b([^>]*?)(\/?)>/i.exec(text);
    if (!open) throw new PictureError(`${file} has no <svg> element`);
    const close = open[2] === '/' ? open.index + open[0].length : text.lastIndexOf('</svg>');
    if (close < open.index) throw new PictureError(`${file} has no closing </svg>`);
    const attrs = {};
    for (const m of open[1].matchAll(/([A-Za-z:_-]+)\s*=\s*"([^"]*)"/g)) attrs[m[1]] = m[2];
    let box;
    if (attrs.viewBox) {
        box = attrs.viewBox.trim().split(/[\s,]+/).map(Number);
        if (box.length !== 4 || box.some((n) => !Number.isFinite(n)) || box[2] <= 0 || box[3] <= 0) {
            throw new PictureError(`${file} has a broken viewBox "${attrs.viewBox}"`);
        }
    } else {
        const pw = Number(/^\s*([0-9.]+)\s*(px)?\s*$/.exec(attrs.width ?? '')?.[1]);
        const ph = Number(/^\s*([0-9.]+)\s*(px)?\s*$/.exec(attrs.height ?? '')?.[1]);
        if (!(pw > 0 && ph > 0)) throw new PictureError(`${file} needs a viewBox or plain width and height`);
        box = [0, 0, pw, ph];
    }
    const aspect = attrs.preserveAspectRatio ?? 'xMidYMid meet';
    if (aspect.trim() !== 'none' && Math.abs((box[2] / box[3]) / (w / h) - 1) > 0.005) {
        // A frame drawn for another shape would be letterboxed into its place: refuse it.
        throw new PictureError(`${relative} is ${fmt(box[2])}x${fmt(box[3])}, not the shape of its ${w}x${h} ` +
            'place (say preserveAspectRatio="none" to stretch it)');
    }
    const inner = recolour(text.slice(open.index + open[0].length, close), frame.recolour, relative);
    return '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ' +
        `width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">` +
        `<svg width="${w}" height="${h}" viewBox="${box.map(fmt).join(' ')}" preserveAspectRatio="${aspect}" ` +
        `overflow="hidden">${inner}</svg></svg>\n`;
}

/// The SVG texts an entry is drawn from: one for a single picture, one per frame of a sheet.
export function entrySvgs(root, entry) {
    if (!entry.frames) return [frameSvg(root, entry.svg, entry.size[0], entry.size[1])];
    const [fw, fh] = entry.sheet.frame;
    return entry.frames.map((frame) => frameSvg(root, frame, fw, fh));
}

/// A counting semaphore: at most `n` calls of the returned function run at once.
function limiter(n) {
    let active = 0;
    const waiting = [];
    const release = () => {
        active--;
        if (waiting.length) waiting.shift()();
    };
    return async (task) => {
        if (active >= n) await new Promise((resolve) => waiting.push(resolve));
        active++;
        try {
            return await task();
        } finally {
            release();
        }
    };
}

async function rsvg(opt, slot, svgFile, pw, ph, target) {
    const partial = path.join(path.dirname(target), `.${path.basename(target)}.part`);
    const { code, stderr } = await slot(() => run(opt.rsvg, ['-f', 'png', '-w', String(pw), '-h', String(ph), '-o', partial, svgFile]));
    if (code !== 0) {
        fs.rmSync(partial, { force: true });
        throw new PictureError(`${opt.rsvg} failed (${code}) on ${path.basename(target)}: ${stderr.trim()}`);
    }
    const size = pngSize(partial);
    if (!size || size.width !== pw || size.height !== ph) {
        fs.rmSync(partial, { force: true });
        throw new PictureError(`${path.basename(target)} came out ${size ? `${size.width}x${size.height}` : 'unreadable'}, wanted ${pw}x${ph}`);
    }
    fs.renameSync(partial, target);
}

async function renderOne(opt, slot, tmpDir, job) {
    const { entry, svgs } = job;
    const dir = path.join(tmpDir, String(job.index));
    fs.mkdirSync(dir);
    const files = resolutionFiles(entry.path, entry.plainOnly === true, entry.size);
    fs.mkdirSync(path.join(opt.out, path.dirname(entry.path)), { recursive: true });

    const started = process.hrtime.bigint();
    const [w, h] = entry.size;
    svgs.forEach((svg, k) => fs.writeFileSync(path.join(dir, `${k + 1}.svg`), svg));
    await Promise.all(resolutionsOf(entry.plainOnly === true, entry.size).map(async ([, scale], i) => {
        const target = path.join(opt.out, files[i]);
        if (!entry.frames) {
            await rsvg(opt, slot, path.join(dir, '1.svg'), w * scale, h * scale, target);
            return;
        }
        const [fw, fh] = entry.sheet.frame;
        const columns = w / fw;
        await Promise.all(svgs.map((svg, k) =>
            rsvg(opt, slot, path.join(dir, `${k + 1}.svg`), fw * scale, fh * scale, path.join(dir, `${k + 1}@${scale}.png`))));
        // The frames go into the sheet at their own pixel size, so each is copied texel for texel.
        const images = svgs.map((svg, k) => `<image x="${(k % columns) * fw * scale}" y="${Math.floor(k / columns) * fh * scale}" ` +
            `width="${fw * scale}" height="${fh * scale}" href="${k + 1}@${scale}.png"/>`).join('\n');
        const sheet = path.join(dir, `sheet@${scale}.svg`);
        fs.writeFileSync(sheet, `<svg xmlns="http://www.w3.org/2000/svg" width="${w * scale}" height="${h * scale}" ` +
            `viewBox="0 0 ${w * scale} ${h * scale}">\n${images}\n</svg>\n`);
        await rsvg(opt, slot, sheet, w * scale, h * scale, target);
    }));
    return { files, seconds: Number(process.hrtime.bigint() - started) / 1e9 };
}

async function main() {
    const started = process.hrtime.bigint();
    const opt = parseArgs(process.argv);
    const { entries, errors } = checkManifest(readJson(opt.manifest, 'art manifest'));

    const jobs = [];
    entries.forEach((entry, index) => {
        try {
            const svgs = entrySvgs(opt.root, entry);
            const hash = createHash('sha256')
                .update(`${RECIPE}\n${JSON.stringify(entry.size)}\n${JSON.stringify(entry.sheet ?? null)}\n${svgs.join('\n')}`)
                .digest('hex');
            jobs.push({ entry, svgs, hash, index });
        } catch (e) {
            if (!(e instanceof PictureError)) throw e;
            errors.push(`${entry.path}: ${e.message}`);
        }
    });
    if (errors.length) {
        for (const e of errors) console.error(`render_art: error: ${e}`);
        throw new PictureError(`${errors.length} fault(s) in ${opt.manifest}; nothing rendered`);
    }

    fs.mkdirSync(opt.out, { recursive: true });
    const stateFile = opt.state ?? path.join(opt.out, '.art-state.json');
    const state = readRunState(stateFile, 'render_art');
    // A resolution no longer made goes, so the bundle never keeps a picture past the limit.
    for (const { entry } of jobs) {
        const made = resolutionFiles(entry.path, entry.plainOnly === true, entry.size);
        for (const stale of resolutionFiles(entry.path).filter((f) => !made.includes(f))) {
            fs.rmSync(path.join(opt.out, stale), { force: true });
        }
    }
    const upToDate = (job) => !opt.force && state[job.entry.path]?.hash === job.hash &&
        resolutionFiles(job.entry.path, job.entry.plainOnly === true, job.entry.size).every((f) => fs.existsSync(path.join(opt.out, f)));
    // The largest pictures first, so the long renders overlap the short ones.
    const todo = jobs.filter((job) => !upToDate(job))
        .sort((a, b) => b.entry.size[0] * b.entry.size[1] - a.entry.size[0] * a.entry.size[1]);

    // Pictures that left the manifest: remove only the files this script made.
    const wanted = new Set(entries.map((e) => e.path));
    const next = {};
    for (const [key, record] of Object.entries(state)) {
        if (wanted.has(key)) {
            next[key] = record;
        } else {
            for (const f of record.files ?? []) {
                if (typeof f === 'string' && !f.split('/').includes('..')) fs.rmSync(path.join(opt.out, f), { force: true });
            }
        }
    }

    const tmpDir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvel-art-'));
    const slot = limiter(opt.jobs);
    const failures = [];
    const timings = [];
    try {
        await Promise.all(todo.map(async (job) => {
            try {
                const { files, seconds } = await renderOne(opt, slot, tmpDir, job);
                next[job.entry.path] = { hash: job.hash, files };
                timings.push(`${job.entry.path} ${seconds.toFixed(2)} s`);
            } catch (e) {
                if (!(e instanceof PictureError)) throw e;
                delete next[job.entry.path];
                failures.push(`${job.entry.path}: ${e.message}`);
            }
        }));
    } finally {
        fs.rmSync(tmpDir, { recursive: true, force: true });
        writeRunState(stateFile, next);
    }
    failOnErrors(failures, 'render_art');
    if (opt.stamp) fs.writeFileSync(opt.stamp, `${entries.length} pictures\n`);
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    console.log(`render_art: ${entries.length} pictures (plain, @2x, @4x): ${todo.length} rendered` +
        `${timings.length ? ` (${timings.join(', ')})` : ''}, ${entries.length - todo.length} up to date, ${seconds.toFixed(2)} s`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    main().catch((e) => {
        console.error(`render_art: error: ${e instanceof PictureError ? e.message : e.stack}`);
        process.exit(1);
    });
}
