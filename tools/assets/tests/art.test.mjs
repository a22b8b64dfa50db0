// The art renderer and the bundle checker's art rules, against small manifests made here, and
// the real art manifest read without rendering. Needs rsvg-convert; the checker's path comes in
// MORVEL_BUNDLE_CHECK (the ctest registration sets it).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { checkManifest, entrySvgs, resolutionFiles } from '../render_art.mjs';
import { FONTS, runAsync, tempDir } from './helpers.mjs';

const ASSETS = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const RENDER = path.join(ASSETS, 'render_art.mjs');
const RSVG = process.env.MORVEL_RSVG_CONVERT || 'rsvg-convert';
const CHECK = process.env.MORVEL_BUNDLE_CHECK;
/// RGBA texels of an 8-bit RGBA PNG (what rsvg-convert writes): {width, height, at(x, y)}.
function readPng(file) {
    const data = fs.readFileSync(file);
    let pos = 8;
    let width = 0;
    let height = 0;
    const idat = [];
    while (pos < data.length) {
        const length = data.readUInt32BE(pos);
        const type = data.toString('latin1', pos + 4, pos + 8);
        const body = data.subarray(pos + 8, pos + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            assert.equal(body[8], 8, 'bit depth');
            assert.equal(body[9], 6, 'colour type RGBA');
        } else if (type === 'IDAT') {
            idat.push(body);
        }
        pos += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * 4;
    const px = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= 4 ? px[y * stride + i - 4] : 0;
            const b = y > 0 ? px[(y - 1) * stride + i] : 0;
            const c = i >= 4 && y > 0 ? px[(y - 1) * stride + i - 4] : 0;
            const p = a + b - c;
            const pa = Math.abs(p - a);
            const pb = Math.abs(p - b);
            const pc = Math.abs(p - c);
            const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
            px[y * stride + i] = (line[i] + predict) & 0xff;
        }
    }
    return { width, height, at: (x, y) => [...px.subarray((y * width + x) * 4, (y * width + x) * 4 + 4)] };
}

/// A folder of SVG sources and a manifest listing `pictures`.
function artRoot(svgs, pictures) {
    const root = tempDir('morvel-art-test-');
    for (const [name, text] of Object.entries(svgs)) {
        fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
        fs.writeFileSync(path.join(root, name), text);
    }
    fs.writeFileSync(path.join(root, 'manifest.json'), JSON.stringify({ pictures }));
    return root;
}

async function render(root, out, ...extra) {
    const r = await runAsync(process.execPath, [RENDER, '--manifest', path.join(root, 'manifest.json'), '--out', out,
        '--rsvg', RSVG, '--state', path.join(root, 'state.json'), ...extra]);
    return { code: r.code, out: r.stdout, err: r.stderr, rendered: Number(/(\d+) rendered/.exec(r.stdout)?.[1]) };
}

/// A solid square of `colour` in a w x h frame with a clear margin of `margin` units.
const block = (colour, w = 10, h = 10, margin = 2) =>
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} ${h}"><rect x="${margin}" y="${margin}" ` +
    `width="${w - 2 * margin}" height="${h - 2 * margin}" fill="${colour}"/></svg>`;
const COLOURS = ['#ff0000', '#00ff00', '#0000ff', '#ffff00', '#ff00ff'];
const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

/// Five solid frames of 10 x 10 in a 30 x 20 sheet (one cell left empty) and one plain picture.
function sheetSetup() {
    const svgs = Object.fromEntries(COLOURS.map((c, i) => [`f/${i + 1}.svg`, block(c)]));
    svgs['one.svg'] = block('#808080', 12, 6, 1);
    const pictures = [
        { path: 'tex/mod/sheet.4.png', size: [30, 20], sheet: { frame: [10, 10], columns: 3, count: 5 },
          frames: COLOURS.map((c, i) => `f/${i + 1}.svg`) },
        { path: 'tex/one.png', size: [12, 6], svg: 'one.svg', greys: true },
    ];
    return { svgs, pictures };
}

describe('render_art', { concurrency: true }, () => {
    test('writes every entry at its path in three resolutions, a sheet filled row by row texel for texel', async () => {
        const { svgs, pictures } = sheetSetup();
        const root = artRoot(svgs, pictures);
        const out = tempDir('morvel-art-test-');
        const r = await render(root, out);
        assert.equal(r.code, 0, r.err);
        assert.equal(r.rendered, 2);
        for (const [scale, file] of [[1, 'tex/mod/sheet.4.png'], [2, 'tex/mod/sheet.4@2x.png'], [4, 'tex/mod/sheet.4@4x.png']]) {
            const png = readPng(path.join(out, file));
            assert.deepEqual([png.width, png.height], [30 * scale, 20 * scale], file);
            COLOURS.forEach((c, i) => {
                const cx = ((i % 3) * 10 + 5) * scale;
                const cy = (Math.floor(i / 3) * 10 + 5) * scale;
                assert.deepEqual(png.at(cx, cy), [...rgb(c), 255], `${file} frame ${i + 1}`);
                // The frame's own margin stays clear: nothing was resampled across cells.
                assert.equal(png.at((i % 3) * 10 * scale + 2 * scale - 1, cy)[3], 0, `${file} frame ${i + 1} margin`);
                assert.equal(png.at((i % 3) * 10 * scale + 2 * scale, cy)[3], 255, `${file} frame ${i + 1} edge`);
            });
            assert.equal(png.at(25 * scale, 15 * scale)[3], 0, `${file}: the unused sixth cell is empty`);
        }
        for (const [scale, file] of [[1, 'tex/one.png'], [2, 'tex/one@2x.png'], [4, 'tex/one@4x.png']]) {
            const png = readPng(path.join(out, file));
            assert.deepEqual([png.width, png.height], [12 * scale, 6 * scale], file);
        }
    });

    test('swaps colours per frame in one pass, so a new colour is not swapped again', async () => {
        const frame = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">' +
            '<rect x="1" y="1" width="8" height="8" fill="#AA0000"/><rect x="11" y="1" width="8" height="8" fill="#00aa00"/></svg>';
        const root = artRoot({ 'two.svg': frame }, [{
            path: 'tex/tones.png', size: [20, 20], sheet: { frame: [20, 10] },
            frames: ['two.svg', { svg: 'two.svg', recolour: { '#aa0000': '#00aa00', '#00AA00': '#0000aa' } }],
        }]);
        const out = tempDir('morvel-art-test-');
        const r = await render(root, out);
        assert.equal(r.code, 0, r.err);
        const png = readPng(path.join(out, 'tex/tones.png'));
        assert.deepEqual(png.at(5, 5), [0xaa, 0, 0, 255], 'frame 1 keeps its colours');
        assert.deepEqual(png.at(15, 5), [0, 0xaa, 0, 255]);
        assert.deepEqual(png.at(5, 15), [0, 0xaa, 0, 255], 'red became green, and stayed green');
        assert.deepEqual(png.at(15, 15), [0, 0, 0xaa, 255], 'green became blue');
    });

    test('stretches a frame drawn in other proportions only when it says preserveAspectRatio="none"', async () => {
        const tall = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 20" preserveAspectRatio="none">' +
            '<rect x="1" y="1" width="8" height="18" fill="#123456"/></svg>';
        const root = artRoot({ 'tall.svg': tall }, [{ path: 'tex/band.png', size: [10, 40], svg: 'tall.svg' }]);
        const out = tempDir('morvel-art-test-');
        assert.equal((await render(root, out)).code, 0);
        const png = readPng(path.join(out, 'tex/band@4x.png'));
        assert.deepEqual(png.at(20, 10), [0x12, 0x34, 0x56, 255], 'the top of the band, 2 units down, is painted');
        assert.equal(png.at(20, 6)[3], 0, 'the stretched margin is 2 units');
        assert.deepEqual(png.at(20, 150), [0x12, 0x34, 0x56, 255]);
    });

    test('draws again only what changed, and removes the files of dropped entries', async () => {
        const { svgs, pictures } = sheetSetup();
        const root = artRoot(svgs, pictures);
        const out = tempDir('morvel-art-test-');
        assert.equal((await render(root, out)).rendered, 2);
        assert.equal((await render(root, out)).rendered, 0, 'a second run finds everything up to date');

        fs.writeFileSync(path.join(root, 'f/3.svg'), block('#336699'));
        assert.equal((await render(root, out)).rendered, 1, 'an edited frame draws its sheet again');

        fs.rmSync(path.join(out, 'tex/one@2x.png'));
        assert.equal((await render(root, out)).rendered, 1, 'a deleted resolution is drawn again');

        pictures[1].size = [24, 12];
        fs.writeFileSync(path.join(root, 'manifest.json'), JSON.stringify({ pictures }));
        assert.equal((await render(root, out)).rendered, 1, 'a new size is drawn again');
        assert.equal((await render(root, out, '--force')).rendered, 2, '--force draws everything');

        fs.writeFileSync(path.join(root, 'manifest.json'), JSON.stringify({ pictures: [pictures[1]] }));
        assert.equal((await render(root, out)).code, 0);
        assert.deepEqual(fs.readdirSync(path.join(out, 'tex/mod')), [], 'the dropped sheet left no file behind');
        assert.ok(fs.existsSync(path.join(out, 'tex/one@4x.png')));
    });

    // Every one of these must stop the run with a message naming the fault, and draw nothing.
    const good = { path: 'tex/a.png', size: [10, 10], svg: 'a.svg' };
    const sheet = { path: 'tex/s.png', size: [20, 10], sheet: { frame: [10, 10] }, frames: ['a.svg', 'a.svg'] };
    const broken = [
        ['an unknown field', [{ ...good, greys: true, frame: [10, 10] }], /tex\/a\.png: has an unknown field "frame"/],
        ['a path with a resolution suffix', [{ ...good, path: 'tex/a@2x.png' }], /needs a "path"/],
        ['a path leaving the bundle', [{ ...good, path: '../a.png' }], /needs a "path"/],
        ['a path that is no PNG', [{ ...good, path: 'tex/a.jpg' }], /needs a "path"/],
        ['a size that is no pixel pair', [{ ...good, size: [10.5, 10] }], /needs a "size"/],
        ['both one SVG and frames', [{ ...sheet, svg: 'a.svg' }], /exactly one of "svg"/],
        ['frames without a layout', [{ ...sheet, sheet: undefined }], /has "frames" but no "sheet"/],
        ['frames that do not tile the sheet', [{ ...sheet, sheet: { frame: [15, 10] } }], /frames of 15x10 do not tile a 20x10 sheet/],
        ['a wrong column count', [{ ...sheet, sheet: { frame: [10, 10], columns: 1 } }], /says 1 columns, but 10-wide frames give 2/],
        ['too few frames', [{ ...sheet, frames: ['a.svg'] }], /lists 1 frames for a sheet of 2/],
        ['a broken recolour', [{ ...sheet, frames: ['a.svg', { svg: 'a.svg', recolour: { red: '#000000' } }] }],
            /frame 2 must be an SVG path or/],
        ['a path listed twice', [good, { ...good, svg: 'b.svg' }], /tex\/a\.png: is listed twice/],
        ['a missing SVG', [{ ...good, svg: 'gone.svg' }], /tex\/a\.png: cannot read SVG .*gone\.svg/],
        ['a frame of another shape', [{ ...good, size: [20, 10] }], /a\.svg is 10x10, not the shape of its 20x10 place/],
        ['a colour to swap that the frame lacks', [{ ...sheet, frames: ['a.svg', { svg: 'a.svg', recolour: { '#123456': '#000000' } }] }],
            /a\.svg: colour\(s\) to swap never occur: #123456/],
    ];
    for (const [what, pictures, message] of broken) {
        test(`fails loudly on ${what}`, async () => {
            const root = artRoot({ 'a.svg': block('#ff0000'), 'b.svg': block('#00ff00') }, pictures);
            const out = tempDir('morvel-art-test-');
            const r = await render(root, out);
            assert.equal(r.code, 1, r.out);
            assert.match(r.err, message);
            assert.deepEqual(fs.readdirSync(out), []);
        });
    }

    test('fails on a manifest that is not JSON, naming the file', async () => {
        const root = tempDir('morvel-art-test-');
        fs.writeFileSync(path.join(root, 'manifest.json'), '{"pictures": [');
        const r = await render(root, tempDir('morvel-art-test-'));
        assert.equal(r.code, 1);
        assert.match(r.err, /art manifest .*manifest\.json is not valid JSON/);
    });
});

describe('the art manifest', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(ASSETS, 'art', 'manifest.json'), 'utf8'));
    const byPath = Object.fromEntries(manifest.pictures.map((p) => [p.path, p]));

    test('is sound and every source SVG builds', () => {
        const { entries, errors } = checkManifest(manifest);
        assert.deepEqual(errors, []);
        for (const entry of entries) assert.ok(entrySvgs(path.join(ASSETS, 'art'), entry).length >= 1, entry.path);
    });

    test('lists the pictures the game loads, at the sizes it draws them', () => {
        const sizes = Object.fromEntries(manifest.pictures.map((p) => [p.path, [p.size, p.sheet?.frame, p.frames?.length]]));
        const expected = {
            'tex/pan_sheet.png': [[210, 130], [210, 26], 5],
            'tex/morvel_sheet.4.png': [[100, 160], [20, 20], undefined],
            'tex/mod/morvel10_sheet.png': [[1600, 1960], [160, 980], 20],
            'tex/arm1_white.png': [[300, 300], undefined, undefined],
            'tex/arm2_white.png': [[150, 150], undefined, undefined],
            'tex/arm3_white.png': [[150, 150], undefined, undefined],
            'tex/arm_back_white.png': [[712, 456], undefined, undefined],
            'tex/blur_dot.png': [[100, 100], undefined, undefined],
            'tex/photo_button.png': [[100, 100], undefined, undefined],
            'tex/replay.png': [[70, 70], undefined, undefined],
            'tex/arrow.png': [[80, 80], undefined, undefined],
        };
        for (const [file, size] of Object.entries(expected)) assert.deepEqual(sizes[file], size, file);
        assert.equal(byPath['tex/mod/morvel10_sheet.png'].plainOnly, true, 'the band sheet ships at its plain size only');
        assert.deepEqual(resolutionFiles('tex/morvel_sheet.4.png'),
            ['tex/morvel_sheet.4.png', 'tex/morvel_sheet.4@2x.png', 'tex/morvel_sheet.4@4x.png']);
    });

    test('gives the band one frame per skin tone for the arm, in tone order', () => {
        // Frames 12 to 16 are the arm in tones 1 to 5: their base colour is the tone's colour.
        const tones = ['#ffceb7', '#fabb9c', '#e89768', '#b35e3c', '#68361f'];
        const frames = byPath['tex/mod/morvel10_sheet.png'].frames;
        assert.deepEqual(frames.slice(11, 16).map((f) => f.recolour?.['#fabb9c']), tones);
        assert.equal(new Set(frames.filter((f) => typeof f === 'string')).size, 15, 'every other frame is its own drawing');
    });
});

/// A bundle that is sound apart from the art: fonts, data, licences, an empty catalogue.
function bundleWithout() {
    const bundle = tempDir('morvel-art-test-');
    fs.mkdirSync(path.join(bundle, 'font'));
    for (const f of FONTS) fs.writeFileSync(path.join(bundle, 'font', f), Buffer.from([0, 1, 0, 0, 0, 9, 0, 0x80]));
    fs.mkdirSync(path.join(bundle, 'data', 'catalogue'), { recursive: true });
    fs.mkdirSync(path.join(bundle, 'data', 'texts'), { recursive: true });
    fs.writeFileSync(path.join(bundle, 'data', 'catalogue', 'levels.json'), '{"levels": []}');
    fs.writeFileSync(path.join(bundle, 'data', 'texts', 'en.json'), '{}');
    fs.copyFileSync(path.join(ASSETS, 'LICENSES.md'), path.join(bundle, 'LICENSES.md'));
    return bundle;
}

describe('bundle_check --art', { concurrency: true, skip: CHECK ? false : 'MORVEL_BUNDLE_CHECK is not set' }, () => {
    async function artBundle(svgs, pictures) {
        const root = artRoot(svgs, pictures);
        const bundle = bundleWithout();
        const r = await render(root, bundle);
        assert.equal(r.code, 0, r.err);
        return { root, bundle };
    }
    async function check(root, bundle) {
        const r = await runAsync(CHECK, [bundle, '--art', path.join(root, 'manifest.json')]);
        return { code: r.code, out: r.stdout + r.stderr };
    }

    test('passes sound art', async () => {
        const { svgs, pictures } = sheetSetup();
        const { root, bundle } = await artBundle(svgs, pictures);
        const r = await check(root, bundle);
        assert.equal(r.code, 0, r.out);
        assert.match(r.out, /2\/2 art pictures sound/);
    });

    // Each fault is put into sound art; the checker must name it (and never crash).
    const spoilFile = (file, bytes) => (b) => fs.writeFileSync(path.join(b, file), bytes);
    const faults = [
        ['a missing resolution', (b) => fs.rmSync(path.join(b, 'tex/one@4x.png')), /art tex\/one@4x\.png: missing/],
        ['a file that is no PNG', spoilFile('tex/one@2x.png', 'garbage'), /art tex\/one@2x\.png: cannot be decoded as PNG/],
        ['a truncated PNG', (b) => {
            const f = path.join(b, 'tex/mod/sheet.4@4x.png');
            fs.writeFileSync(f, fs.readFileSync(f).subarray(0, 80));
        }, /art tex\/mod\/sheet\.4@4x\.png: cannot be decoded/],
        ['resolutions out of step', (b) => fs.copyFileSync(path.join(b, 'tex/one.png'), path.join(b, 'tex/one@2x.png')),
            /art tex\/one@2x\.png is 12x6, wanted 24x12/],
        ['a blank frame', (b, root) => fs.writeFileSync(path.join(root, 'f/4.svg'), '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>'),
            /art frame 4 of tex\/mod\/sheet\.4\.png is blank/, true],
        ['a frame that runs into its neighbour', (b, root) => fs.writeFileSync(path.join(root, 'f/2.svg'), block('#00ff00', 10, 10, 0)),
            /art frame 2 of tex\/mod\/sheet\.4\.png reaches its edge at texel 10,0/, true],
        ['colour in a picture the game tints', (b, root) => fs.writeFileSync(path.join(root, 'one.svg'), block('#808870', 12, 6, 1)),
            /art tex\/one\.png is tinted by the game but has colour at texel 1,1 \(128,136,112\)/, true],
    ];
    for (const [what, spoil, message, beforeRender] of faults) {
        test(`reports ${what}`, async () => {
            const { svgs, pictures } = sheetSetup();
            const root = artRoot(svgs, pictures);
            const bundle = bundleWithout();
            if (beforeRender) spoil(bundle, root);
            assert.equal((await render(root, bundle)).code, 0);
            if (!beforeRender) spoil(bundle, root);
            const r = await check(root, bundle);
            assert.equal(r.code, 1, r.out);
            assert.match(r.out, message);
        });
    }

    test('reports a manifest it cannot read', async () => {
        const root = tempDir('morvel-art-test-');
        fs.writeFileSync(path.join(root, 'manifest.json'), '{"pictures": 3}');
        const r = await check(root, bundleWithout());
        assert.equal(r.code, 1);
        assert.match(r.out, /art manifest .* has no "pictures" list/);
    });
});
