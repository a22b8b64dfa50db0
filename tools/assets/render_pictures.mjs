#!/usr/bin/env node
// Renders every picture the level catalogue lists into square transparent PNGs at three
// resolutions: tex/base/<key>.png, <key>@2x.png and <key>@4x.png.
//
// Sources: "fluent-emoji:<name>[@<degrees>]" (an icon of an installed @iconify-json set, turned) or
// "svg:<path>" (our own art, relative to this folder). The art is centred in the square
// with a small transparent margin so a traced outline never reaches the border.
//
// Re-running is cheap: a manifest in the output folder remembers what each picture was made
// from, and a picture is drawn again only when its SVG or the sizes change or a file is gone.
//
// Usage: node render_pictures.mjs --catalogue data/catalogue/levels.json --out bundle/tex/base
//        [--root tools/assets] [--sizes 384,768,1536] [--pad 0.04] [--jobs N] [--force]
//        [--rsvg rsvg-convert] [--stamp FILE] [--manifest FILE (default: <out>/.pictures-manifest.json)]

import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
// Bump when the way SVGs are built changes, so every picture is drawn again.
const RECIPE = 'square-pad-v1';
const SUFFIXES = ['', '@2x', '@4x'];
const MANIFEST = '.pictures-manifest.json';
const KEY_PATTERN = /^[A-Za-z0-9_-]+$/;

/// A fault in the inputs: reported as one line, never as a stack trace.
export class PictureError extends Error {}

/// Reads "--name value" arguments into `opt` (each through its converter in `values`, or as
/// text when that is null) and the switches named in `flags`; the asset tools share it.
export function parseOptions(argv, opt, values, flags = ['force']) {
    for (let i = 2; i < argv.length; i++) {
        const a = argv[i];
        const name = a.startsWith('--') ? a.slice(2) : '';
        if (flags.includes(name)) {
            opt[name] = true;
            continue;
        }
        if (!Object.hasOwn(values, name)) throw new PictureError(`unknown argument ${a}`);
        if (i + 1 >= argv.length) throw new PictureError(`${a} needs a value`);
        const text = argv[++i];
        opt[name] = values[name] ? values[name](text) : text;
    }
    if (!(opt.jobs >= 1)) opt.jobs = 1;
    return opt;
}

function parseArgs(argv) {
    const opt = parseOptions(argv, {
        catalogue: null, out: null, root: HERE, sizes: [384, 768, 1536], pad: 0.04,
        jobs: Math.max(1, os.availableParallelism ? os.availableParallelism() : os.cpus().length),
        force: false, rsvg: 'rsvg-convert', ffmpeg: 'ffmpeg', stamp: null, manifest: null,
    }, {
        catalogue: null, out: null, root: null, sizes: (v) => v.split(',').map(Number), pad: Number, jobs: Number,
        rsvg: null, ffmpeg: null, stamp: null, manifest: null,
    });
    if (!opt.catalogue || !opt.out) throw new PictureError('--catalogue and --out are required');
    if (opt.sizes.length !== SUFFIXES.length || opt.sizes.some((s) => !Number.isInteger(s) || s < 8)) {
        throw new PictureError(`--sizes needs ${SUFFIXES.length} whole pixel sizes, got ${opt.sizes}`);
    }
    if (!(opt.pad >= 0 && opt.pad < 0.25)) throw new PictureError(`--pad must lie in [0, 0.25), got ${opt.pad}`);
    return opt;
}

export function readJson(file, what) {
    let text;
    try {
        text = fs.readFileSync(file, 'utf8');
    } catch (e) {
        throw new PictureError(`cannot read ${what} ${file}: ${e.message}`);
    }
    try {
        return JSON.parse(text);
    } catch (e) {
        throw new PictureError(`${what} ${file} is not valid JSON: ${e.message}`);
    }
}

/// Every picture of the catalogue as {key, source, where}; '#' in a level's key is its id.
export function listPictures(catalogue) {
    const found = new Map();
    const errors = [];
    const add = (key, source, where) => {
        if (!KEY_PATTERN.test(key)) {
            errors.push(`${where}: picture key '${key}' may only hold letters, digits, '_' and '-'`);
            return;
        }
        if (typeof source !== 'string' || source.length === 0) {
            errors.push(`${where}: picture '${key}' has no source`);
            return;
        }
        const before = found.get(key);
        if (before && before.source !== source) {
            errors.push(`${where}: picture '${key}' is also made from '${before.source}' (${before.where})`);
            return;
        }
        if (!before) found.set(key, { key, source, where });
    };
    const shared = catalogue.sharedPictures ?? {};
    for (const [key, source] of Object.entries(shared)) add(key, source, 'sharedPictures');
    const levels = Array.isArray(catalogue.levels) ? catalogue.levels : [];
    if (!Array.isArray(catalogue.levels)) errors.push('catalogue has no "levels" list');
    for (const level of levels) {
        if (!level.pictures) continue;
        if (!Number.isInteger(level.id)) {
            errors.push(`a level with pictures has no whole-number id: ${JSON.stringify(level).slice(0, 80)}`);
            continue;
        }
        for (const [pattern, source] of Object.entries(level.pictures)) {
            add(pattern.replaceAll('#', String(level.id)), source, `level ${level.id}`);
        }
    }
    return { pictures: [...found.values()].sort((a, b) => a.key.localeCompare(b.key)), errors };
}

const iconSets = new Map();

function loadIconSet(root, prefix) {
    if (iconSets.has(prefix)) return iconSets.get(prefix);
    const file = path.join(root, 'node_modules', '@iconify-json', prefix, 'icons.json');
    if (!fs.existsSync(file)) {
        throw new PictureError(`icon set '${prefix}' is not installed (${file} is missing; run npm ci --prefix ${root})`);
    }
    const set = readJson(file, 'icon set');
    iconSets.set(prefix, set);
    return set;
}

function editDistance(a, b) {
    let row = Array.from({ length: b.length + 1 }, (_, j) => j);
    for (let i = 1; i <= a.length; i++) {
        const next = [i];
        for (let j = 1; j <= b.length; j++) {
            next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
        }
        row = next;
    }
    return row[b.length];
}

/// Names a typo most likely meant: close spellings first, then names sharing a word.
function similarNames(set, name) {
    const all = [...Object.keys(set.icons ?? {}), ...Object.keys(set.aliases ?? {})];
    const close = all.filter((n) => Math.abs(n.length - name.length) <= 2 && editDistance(n, name) <= 2);
    const words = name.split('-').filter((w) => w.length > 2);
    const sharing = all.filter((n) => !close.includes(n) && words.some((w) => n.split('-').includes(w)));
    return [...close, ...sharing].slice(0, 6);
}

/// An icon resolved through its aliases: body, box and the flips/turns aliases add.
function resolveIcon(set, name) {
    let hFlip = false;
    let vFlip = false;
    let rotate = 0;
    const props = {};
    let current = name;
    for (let depth = 0; depth < 8; depth++) {
        const icon = set.icons?.[current];
        const alias = set.aliases?.[current];
        const entry = icon ?? alias;
        if (!entry) return null;
        for (const k of ['left', 'top', 'width', 'height']) {
            if (props[k] === undefined && entry[k] !== undefined) props[k] = entry[k];
        }
        if (entry.hFlip) hFlip = !hFlip;
        if (entry.vFlip) vFlip = !vFlip;
        rotate += entry.rotate ?? 0;
        if (icon) {
            return {
                body: icon.body,
                left: props.left ?? set.left ?? 0,
                top: props.top ?? set.top ?? 0,
                width: props.width ?? set.width ?? 16,
                height: props.height ?? set.height ?? 16,
                hFlip, vFlip, rotate: ((rotate % 4) + 4) % 4,
            };
        }
        current = alias.parent;
    }
    return null;
}

export function fmt(n) {
    return Number(n.toFixed(4)).toString();
}

/// Wraps drawing content of the box (left, top, width, height) in a square SVG with the
/// margin `pad` (a fraction of the side) on each side.
function squareSvg(content, box, pad) {
    const side = Math.max(box.width, box.height) / (1 - 2 * pad);
    const x0 = box.left + box.width / 2 - side / 2;
    const y0 = box.top + box.height / 2 - side / 2;
    return '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ' +
        `width="${fmt(side)}" height="${fmt(side)}" viewBox="${fmt(x0)} ${fmt(y0)} ${fmt(side)} ${fmt(side)}">` +
        `${content}</svg>\n`;
}

/// The box that holds `box` turned by `degrees` about its centre.
function turnedBox(box, degrees) {
    const r = (degrees * Math.PI) / 180;
    const c = Math.abs(Math.cos(r));
    const s = Math.abs(Math.sin(r));
    const width = box.width * c + box.height * s;
    const height = box.width * s + box.height * c;
    return {
        left: box.left + box.width / 2 - width / 2, top: box.top + box.height / 2 - height / 2, width, height,
    };
}

function iconSvg(root, prefix, name, pad, turn = 0) {
    const set = loadIconSet(root, prefix);
    const icon = resolveIcon(set, name);
    if (!icon) {
        const near = similarNames(set, name);
        throw new PictureError(`unknown icon '${prefix}:${name}'` +
            (near.length ? ` (similar names: ${near.join(', ')})` : ''));
    }
    const transforms = [];
    const cx = icon.left + icon.width / 2;
    const cy = icon.top + icon.height / 2;
    if (icon.rotate) transforms.push(`rotate(${icon.rotate * 90} ${fmt(cx)} ${fmt(cy)})`);
    if (icon.hFlip) transforms.push(`translate(${fmt(2 * cx)} 0) scale(-1 1)`);
    if (icon.vFlip) transforms.push(`translate(0 ${fmt(2 * cy)}) scale(1 -1)`);
    // The catalogue's own turn goes outermost, after the icon set's flips and quarter turns.
    if (turn) transforms.unshift(`rotate(${fmt(turn)} ${fmt(cx)} ${fmt(cy)})`);
    const content = transforms.length ? `<g transform="${transforms.join(' ')}">${icon.body}</g>` : icon.body;
    const turned = icon.rotate % 2 === 1;
    const box = turned
        ? { left: cx - icon.height / 2, top: cy - icon.width / 2, width: icon.height, height: icon.width }
        : icon;
    return squareSvg(content, turn ? turnedBox(box, turn) : box, pad);
}

function svgLength(value) {
    if (value === undefined) return undefined;
    const m = /^\s*([0-9.]+)\s*(px)?\s*$/.exec(value);
    return m ? Number(m[1]) : undefined;
}

function fileSvg(root, relative, pad) {
    const file = path.resolve(root, relative);
    let text;
    try {
        text = fs.readFileSync(file, 'utf8');
    } catch (e) {
        throw new PictureError(`cannot read SVG ${file}: ${e.message}`);
    }
    const open = /<svg\b([^>]*?)(\/?)>/i.exec(text);
    if (!open) throw new PictureError(`${file} has no <svg> element`);
    const selfClosed = open[2] === '/';
    const close = selfClosed ? open.index + open[0].length : text.lastIndexOf('</svg>');
    if (close < open.index) throw new PictureError(`${file} has no closing </svg>`);
    const attrs = {};
    for (const m of open[1].matchAll(/([A-Za-z:_-]+)\s*=\s*"([^"]*)"/g)) attrs[m[1]] = m[2];
    let box;
    if (attrs.viewBox) {
        const v = attrs.viewBox.trim().split(/[\s,]+/).map(Number);
        if (v.length !== 4 || v.some((n) => !Number.isFinite(n)) || v[2] <= 0 || v[3] <= 0) {
            throw new PictureError(`${file} has a broken viewBox "${attrs.viewBox}"`);
        }
        box = { left: v[0], top: v[1], width: v[2], height: v[3] };
    } else {
        const w = svgLength(attrs.width);
        const h = svgLength(attrs.height);
        if (!(w > 0 && h > 0)) throw new PictureError(`${file} needs a viewBox or plain width and height`);
        box = { left: 0, top: 0, width: w, height: h };
    }
    // The source's own <svg> becomes a nested viewport that fills its box inside the square.
    const inner = `<svg x="${fmt(box.left)}" y="${fmt(box.top)}" width="${fmt(box.width)}" ` +
        `height="${fmt(box.height)}" viewBox="${fmt(box.left)} ${fmt(box.top)} ${fmt(box.width)} ${fmt(box.height)}" ` +
        `overflow="hidden">${text.slice(open.index + open[0].length, close)}</svg>`;
    const defs = [...open[1].matchAll(/(xmlns:[A-Za-z]+)\s*=\s*"([^"]*)"/g)]
        .filter((m) => m[1] !== 'xmlns:xlink').map((m) => ` ${m[1]}="${m[2]}"`).join('');
    return squareSvg(inner, box, pad).replace('<svg ', `<svg${defs} `);
}

/// The square SVG text of one catalogue source.
export function buildSvg(root, source, pad) {
    const colon = source.indexOf(':');
    if (colon <= 0) throw new PictureError(`source '${source}' has no kind ("fluent-emoji:<name>" or "svg:<path>")`);
    const kind = source.slice(0, colon);
    const rest = source.slice(colon + 1);
    if (!rest) throw new PictureError(`source '${source}' names nothing`);
    if (kind === 'svg') return fileSvg(root, rest, pad);
    if (/^[a-z0-9-]+$/.test(kind)) {
        // "<icon>@<degrees>": the icon turned clockwise, inside a square that holds all of it.
        const at = rest.indexOf('@');
        if (at < 0) return iconSvg(root, kind, rest, pad);
        const degrees = rest.slice(at + 1);
        if (!/^-?\d+(\.\d+)?$/.test(degrees) || Math.abs(Number(degrees)) >= 360) {
            throw new PictureError(`source '${source}' has a turn that is no number of degrees below 360`);
        }
        return iconSvg(root, kind, rest.slice(0, at), pad, Number(degrees));
    }
    throw new PictureError(`source '${source}' has an unknown kind '${kind}'`);
}

/// Runs a program to its end: {code, stderr}; a program that cannot start gives code -1.
export function run(command, args) {
    return new Promise((resolve) => {
        let stderr = '';
        let child;
        try {
            child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'] });
        } catch (e) {
            resolve({ code: -1, stderr: e.message });
            return;
        }
        child.stderr.on('data', (d) => { stderr += d; });
        child.on('error', (e) => resolve({ code: -1, stderr: e.message }));
        child.on('close', (code) => resolve({ code, stderr }));
    });
}

/// What an earlier run drew (picture → hash and files), or nothing when there is none or it is
/// unreadable: then every picture is drawn again.
export function readRunState(file, tool) {
    if (!fs.existsSync(file)) return {};
    try {
        return JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch {
        console.warn(`${tool}: ${file} is unreadable; drawing every picture again`);
        return {};
    }
}

/// Writes what this run drew, sorted, for the next run.
export function writeRunState(file, state) {
    const sorted = Object.fromEntries(Object.entries(state).sort(([a], [b]) => a.localeCompare(b)));
    fs.writeFileSync(file, `${JSON.stringify(sorted, null, 1)}\n`);
}

/// Prints each failed picture and stops the build when there was any.
export function failOnErrors(failures, tool) {
    if (!failures.length) return;
    for (const f of failures) console.error(`${tool}: error: ${f}`);
    throw new PictureError(`${failures.length} picture(s) failed to render`);
}

/// Width and height from a PNG's header, or null when the file is no PNG.
export function pngSize(file) {
    const fd = fs.openSync(file, 'r');
    try {
        const head = Buffer.alloc(24);
        if (fs.readSync(fd, head, 0, 24, 0) < 24) return null;
        if (head.readUInt32BE(0) !== 0x89504e47 || head.toString('latin1', 12, 16) !== 'IHDR') return null;
        return { width: head.readUInt32BE(16), height: head.readUInt32BE(20) };
    } finally {
        fs.closeSync(fd);
    }
}

async function renderOne(opt, tmpDir, picture, svg) {
    const svgFile = path.join(tmpDir, `${picture.key}.svg`);
    fs.writeFileSync(svgFile, svg);
    const files = [];
    for (let i = 0; i < SUFFIXES.length; i++) {
        const px = opt.sizes[i];
        const name = `${picture.key}${SUFFIXES[i]}.png`;
        const partial = path.join(opt.out, `.${name}.part`);
        const { code, stderr } = await run(opt.rsvg, ['-f', 'png', '-w', String(px), '-h', String(px), '-o', partial, svgFile]);
        if (code !== 0) {
            fs.rmSync(partial, { force: true });
            throw new PictureError(`${opt.rsvg} failed (${code}) on ${picture.key} at ${px} px: ${stderr.trim()}`);
        }
        const size = pngSize(partial);
        if (!size || size.width !== px || size.height !== px) {
            fs.rmSync(partial, { force: true });
            throw new PictureError(`${picture.key} came out ${size ? `${size.width}×${size.height}` : 'unreadable'}, wanted ${px}×${px}`);
        }
        fs.renameSync(partial, path.join(opt.out, name));
        files.push(name);
        if (picture.key.endsWith('reveal')) files.push(await revealJpeg(opt, svgFile, picture.key, SUFFIXES[i], px));
    }
    return files;
}

/// The game reads a "reveal" picture as a JPEG: the same drawing flattened on white.
async function revealJpeg(opt, svgFile, key, suffix, px) {
    const flat = path.join(opt.out, `.${key}${suffix}.flat.png`);
    const name = `${key}${suffix}.jpg`;
    const partial = path.join(opt.out, `.${name}.part.jpg`);
    let r = await run(opt.rsvg, ['-f', 'png', '-b', 'white', '-w', String(px), '-h', String(px), '-o', flat, svgFile]);
    if (r.code === 0) r = await run(opt.ffmpeg, ['-y', '-loglevel', 'error', '-i', flat, '-q:v', '3', partial]);
    fs.rmSync(flat, { force: true });
    if (r.code !== 0) {
        fs.rmSync(partial, { force: true });
        throw new PictureError(`could not make ${name}: ${r.stderr.trim()}`);
    }
    fs.renameSync(partial, path.join(opt.out, name));
    return name;
}

async function main() {
    const started = process.hrtime.bigint();
    const opt = parseArgs(process.argv);
    const catalogue = readJson(opt.catalogue, 'catalogue');
    const { pictures, errors } = listPictures(catalogue);

    const jobs = [];
    for (const picture of pictures) {
        try {
            const svg = buildSvg(opt.root, picture.source, opt.pad);
            const hash = createHash('sha256').update(`${RECIPE}\n${opt.sizes.join(',')}\n${svg}`).digest('hex');
            jobs.push({ picture, svg, hash });
        } catch (e) {
            if (!(e instanceof PictureError)) throw e;
            errors.push(`${picture.where}: picture '${picture.key}': ${e.message}`);
        }
    }
    if (errors.length) {
        for (const e of errors) console.error(`render_pictures: error: ${e}`);
        throw new PictureError(`${errors.length} picture(s) cannot be made; nothing rendered`);
    }

    fs.mkdirSync(opt.out, { recursive: true });
    const manifestFile = opt.manifest ?? path.join(opt.out, MANIFEST);
    const manifest = readRunState(manifestFile, 'render_pictures');
    const upToDate = (job) => !opt.force && manifest[job.picture.key]?.hash === job.hash &&
        SUFFIXES.every((s) => fs.existsSync(path.join(opt.out, `${job.picture.key}${s}.png`))) &&
        (!job.picture.key.endsWith('reveal') ||
         SUFFIXES.every((s) => fs.existsSync(path.join(opt.out, `${job.picture.key}${s}.jpg`))));
    const todo = jobs.filter((job) => !upToDate(job));

    // Pictures that left the catalogue: remove only the files this script made.
    const wanted = new Set(pictures.map((p) => p.key));
    const next = {};
    for (const [key, entry] of Object.entries(manifest)) {
        if (wanted.has(key)) {
            next[key] = entry;
        } else {
            for (const f of entry.files ?? []) fs.rmSync(path.join(opt.out, path.basename(f)), { force: true });
        }
    }

    const tmpDir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvel-pictures-'));
    const failures = [];
    try {
        let cursor = 0;
        const worker = async () => {
            while (cursor < todo.length) {
                const job = todo[cursor++];
                try {
                    const files = await renderOne(opt, tmpDir, job.picture, job.svg);
                    next[job.picture.key] = { source: job.picture.source, hash: job.hash, files };
                } catch (e) {
                    if (!(e instanceof PictureError)) throw e;
                    delete next[job.picture.key];
                    failures.push(`${job.picture.where}: ${e.message}`);
                }
            }
        };
        await Promise.all(Array.from({ length: Math.min(opt.jobs, Math.max(1, todo.length)) }, worker));
    } finally {
        fs.rmSync(tmpDir, { recursive: true, force: true });
        writeRunState(manifestFile, next);
    }
    failOnErrors(failures, 'render_pictures');
    if (opt.stamp) fs.writeFileSync(opt.stamp, `${pictures.length} pictures\n`);
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    console.log(`render_pictures: ${pictures.length} pictures (${opt.sizes.join('/')} px): ` +
        `${todo.length} rendered, ${pictures.length - todo.length} up to date, ${seconds.toFixed(2)} s`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    main().catch((e) => {
        console.error(`render_pictures: error: ${e instanceof PictureError ? e.message : e.stack}`);
        process.exit(1);
    });
}
