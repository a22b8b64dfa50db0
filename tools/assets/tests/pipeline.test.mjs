// The picture renderer and the bundle checker, each against small catalogues and bundles
// made here. Needs rsvg-convert and the installed icon packages; the checker's path comes in
// MORVEL_BUNDLE_CHECK (the ctest registration sets it).

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { buildSvg } from '../render_pictures.mjs';
import { FONTS, runAsync, tempDir } from './helpers.mjs';

const ASSETS = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const RENDER = path.join(ASSETS, 'render_pictures.mjs');
const RSVG = process.env.MORVEL_RSVG_CONVERT || 'rsvg-convert';
const CHECK = process.env.MORVEL_BUNDLE_CHECK;
// Small sides keep the tests quick; the ratios are those of the real bundle.
const SIZES = '48,96,192';
/// A folder that stands in for tools/assets: our SVG art plus the real installed icon sets.
function artRoot(svgs = {}) {
    const root = tempDir('morvel-assets-test-');
    fs.symlinkSync(path.join(ASSETS, 'node_modules'), path.join(root, 'node_modules'));
    for (const [name, text] of Object.entries(svgs)) {
        fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
        fs.writeFileSync(path.join(root, name), text);
    }
    return root;
}

async function render(root, catalogue, out, ...extra) {
    const file = path.join(root, 'levels.json');
    fs.writeFileSync(file, JSON.stringify(catalogue));
    const r = await runAsync(process.execPath,
        [RENDER, '--catalogue', file, '--root', root, '--out', out, '--sizes', SIZES, '--rsvg', RSVG, ...extra]);
    return { code: r.code, out: r.stdout, err: r.stderr, rendered: Number(/(\d+) rendered/.exec(r.stdout)?.[1]) };
}

function pngSide(file) {
    const head = fs.readFileSync(file).subarray(0, 24);
    return [head.readUInt32BE(16), head.readUInt32BE(20)];
}

const fullBleed = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100" fill="#335"/></svg>';
const wideArt = '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50"><rect width="200" height="50" fill="#a53"/></svg>';

describe('render_pictures', { concurrency: true }, () => {
    test('writes three square resolutions per key, with "#" standing for the level id', async () => {
        const root = artRoot({ 'art/board.svg': fullBleed, 'art/wide.svg': wideArt });
        const out = tempDir('morvel-assets-test-');
        const r = await render(root, {
            sharedPictures: { board: 'svg:art/board.svg' },
            levels: [
                { id: 7, pictures: { '#': 'fluent-emoji:bread', '#b': 'svg:art/wide.svg', 'd_#': 'fluent-emoji:pizza' } },
                { id: 8, record: [['No pictures', 1, 2, 3]] },
            ],
        }, out);
        assert.equal(r.code, 0, r.err);
        for (const key of ['board', '7', '7b', 'd_7']) {
            assert.deepEqual(pngSide(path.join(out, `${key}.png`)), [48, 48], key);
            assert.deepEqual(pngSide(path.join(out, `${key}@2x.png`)), [96, 96], key);
            assert.deepEqual(pngSide(path.join(out, `${key}@4x.png`)), [192, 192], key);
        }
        assert.equal(r.rendered, 4);
    });

    // Every one of these must stop the run with a message naming the fault, and draw nothing.
    const broken = [
        ['an unknown icon name', { levels: [{ id: 3, pictures: { '#': 'fluent-emoji:no-such-thing-at-all' } }] },
            /level 3.*unknown icon 'fluent-emoji:no-such-thing-at-all'/],
        ['a misspelt icon, with suggestions', { levels: [{ id: 4, pictures: { '#': 'fluent-emoji:hamburgerr' } }] },
            /unknown icon 'fluent-emoji:hamburgerr' \(similar names: .*hamburger/],
        ['an icon set that is not installed', { levels: [{ id: 5, pictures: { '#': 'noto-emoji:bread' } }] },
            /icon set 'noto-emoji' is not installed/],
        ['a missing SVG file', { sharedPictures: { bonus9: 'svg:art/bonus/bonus9.svg' } },
            /sharedPictures.*bonus9.*cannot read SVG/],
        ['a source without a kind', { levels: [{ id: 6, pictures: { '#': 'bread' } }] }, /has no kind/],
        ['a key that is no file name', { levels: [{ id: 6, pictures: { '#/../x': 'fluent-emoji:bread' } }] },
            /may only hold letters/],
        ['one key from two sources', {
            sharedPictures: { 12: 'fluent-emoji:bread' }, levels: [{ id: 12, pictures: { '#': 'fluent-emoji:pizza' } }],
        }, /picture '12' is also made from 'fluent-emoji:bread'/],
        ['an SVG without a usable size', { sharedPictures: { flat: 'svg:art/flat.svg' } }, /broken viewBox/],
        ['a turn that is no number', { levels: [{ id: 7, pictures: { '#': 'fluent-emoji:bread@sideways' } }] },
            /level 7.*'fluent-emoji:bread@sideways' has a turn that is no number/],
    ];
    for (const [what, catalogue, message] of broken) {
        test(`fails loudly on ${what}`, async () => {
            const root = artRoot({ 'art/flat.svg': '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0 10"/>' });
            const out = tempDir('morvel-assets-test-');
            const r = await render(root, { levels: [{ id: 1, pictures: { '#': 'fluent-emoji:bread' } }], ...catalogue }, out);
            assert.equal(r.code, 1);
            assert.match(r.err, message);
            assert.deepEqual(fs.readdirSync(out), []);
        });
    }

    test('turns an icon about its middle inside a square that holds the turned box', () => {
        const root = artRoot();
        const viewBox = (svg) => /viewBox="([^"]+)"/.exec(svg)[1].split(' ').map(Number);
        const plain = buildSvg(root, 'fluent-emoji:watermelon', 0.04);
        const turned = buildSvg(root, 'fluent-emoji:watermelon@-45', 0.04);
        assert.doesNotMatch(plain, /<g transform=/);
        assert.match(turned, /<g transform="rotate\(-45 16 16\)">/);
        const [x0, y0, side0] = viewBox(plain);
        const [x1, y1, side1] = viewBox(turned);
        assert.ok(Math.abs(side1 / side0 - Math.SQRT2) < 1e-3, `${side1} / ${side0}`);
        // Centred on the same point.
        assert.ok(Math.abs(x0 + side0 / 2 - (x1 + side1 / 2)) < 1e-3 && Math.abs(y0 + side0 / 2 - (y1 + side1 / 2)) < 1e-3);
        // A quarter turn fits the square the plain icon had.
        assert.equal(viewBox(buildSvg(root, 'fluent-emoji:watermelon@90', 0.04))[2], side0);
    });

    test('fails on a catalogue that is not JSON, naming the file', () => {
        const root = artRoot();
        const file = path.join(root, 'levels.json');
        fs.writeFileSync(file, '{"levels": [');
        const r = spawnSync(process.execPath, [RENDER, '--catalogue', file, '--root', root, '--out', tempDir('morvel-assets-test-')],
            { encoding: 'utf8' });
        assert.equal(r.status, 1);
        assert.match(r.stderr, /levels\.json is not valid JSON/);
    });

    test('draws again only what changed, and removes pictures the catalogue dropped', async () => {
        const root = artRoot({ 'art/a.svg': fullBleed, 'art/b.svg': wideArt });
        const out = tempDir('morvel-assets-test-');
        const catalogue = {
            sharedPictures: { a: 'svg:art/a.svg', b: 'svg:art/b.svg' },
            levels: [{ id: 2, pictures: { '#': 'fluent-emoji:bread' } }],
        };
        assert.equal((await render(root, catalogue, out)).rendered, 3);
        assert.equal((await render(root, catalogue, out)).rendered, 0, 'a second run finds everything up to date');

        fs.writeFileSync(path.join(root, 'art/a.svg'), fullBleed.replace('#335', '#533'));
        assert.equal((await render(root, catalogue, out)).rendered, 1, 'an edited SVG is drawn again');

        fs.rmSync(path.join(out, '2@2x.png'));
        assert.equal((await render(root, catalogue, out)).rendered, 1, 'a deleted resolution is drawn again');

        catalogue.levels[0].pictures['#'] = 'fluent-emoji:pizza';
        assert.equal((await render(root, catalogue, out)).rendered, 1, 'a new icon for a key is drawn again');

        assert.equal((await render(root, catalogue, out, '--sizes', '32,64,128')).rendered, 3, 'new sizes draw everything');

        delete catalogue.sharedPictures.b;
        assert.equal((await render(root, catalogue, out, '--sizes', '32,64,128')).code, 0);
        assert.deepEqual(fs.readdirSync(out).filter((f) => f.startsWith('b')), []);
        assert.ok(fs.existsSync(path.join(out, 'a@4x.png')));
    });
});

/// A bundle with fonts, data, licences and the catalogue's pictures rendered from `catalogue`.
async function bundleFrom(catalogue, svgs = {}, ...renderArgs) {
    const bundle = tempDir('morvel-assets-test-');
    const root = artRoot(svgs);
    const r = await render(root, catalogue, path.join(bundle, 'tex', 'base'), ...renderArgs);
    assert.equal(r.code, 0, r.err);
    fs.mkdirSync(path.join(bundle, 'font'));
    for (const f of FONTS) fs.writeFileSync(path.join(bundle, 'font', f), Buffer.from([0, 1, 0, 0, 0, 9, 0, 0x80]));
    fs.mkdirSync(path.join(bundle, 'data', 'catalogue'), { recursive: true });
    fs.mkdirSync(path.join(bundle, 'data', 'texts'), { recursive: true });
    fs.writeFileSync(path.join(bundle, 'data', 'catalogue', 'levels.json'), JSON.stringify(catalogue));
    fs.writeFileSync(path.join(bundle, 'data', 'texts', 'en.json'), '{}');
    fs.copyFileSync(path.join(ASSETS, 'LICENSES.md'), path.join(bundle, 'LICENSES.md'));
    return bundle;
}

async function check(bundle) {
    const r = await runAsync(CHECK, [bundle]);
    return { code: r.code, out: r.stdout + r.stderr };
}

const goodCatalogue = {
    sharedPictures: { bonus1: 'svg:art/board.svg' },
    levels: [
        { id: 1, record: [['Bread', 285, 60, 220], ['DARK', ''], ['b']],
            pictures: { '#': 'fluent-emoji:bread', 'd_#': 'fluent-emoji:bread', '#b': 'fluent-emoji:fork-and-knife-with-plate' } },
        { id: 2, record: [['Bonus 1', 270, 40, 280], ['1', 'Well done']] },
    ],
};

describe('bundle_check', { concurrency: true, skip: CHECK ? false : 'MORVEL_BUNDLE_CHECK is not set' }, () => {
    test('passes a sound bundle, padded full-bleed art included', async () => {
        const r = await check(await bundleFrom(goodCatalogue, { 'art/board.svg': fullBleed }));
        assert.equal(r.code, 0, r.out);
        assert.match(r.out, /4\/4 pictures sound/);
    });

    test('finds art that runs into the border when the margin is taken away', async () => {
        const r = await check(await bundleFrom(goodCatalogue, { 'art/board.svg': fullBleed }, '--pad', '0'));
        assert.equal(r.code, 1);
        assert.match(r.out, /bonus1\.png has opaque texels on its border/);
    });

    // Each fault is put into a sound bundle; the checker must name it (and never crash).
    const faults = [
        ['a missing resolution', (b) => fs.rmSync(path.join(b, 'tex/base/1@4x.png')), /picture 1@4x\.png: missing/],
        ['a picture that is no PNG', (b) => fs.writeFileSync(path.join(b, 'tex/base/1b.png'), 'garbage, not a picture'),
            /picture 1b\.png: cannot be decoded as PNG/],
        ['a truncated PNG', (b) => {
            const f = path.join(b, 'tex/base/d_1@2x.png');
            fs.writeFileSync(f, fs.readFileSync(f).subarray(0, 100));
        }, /picture d_1@2x\.png: cannot be decoded/],
        ['a picture that is not square', (b) => {
            spawnSync(RSVG, ['-w', '96', '-h', '48', '-o', path.join(b, 'tex/base/1.png')],
                { input: wideArt });
        }, /picture 1\.png is 96x48, not square/],
        ['resolutions out of step', (b) => fs.copyFileSync(path.join(b, 'tex/base/1.png'), path.join(b, 'tex/base/1@2x.png')),
            /picture 1@2x\.png is 48x48, wanted 96/],
        ['a fully transparent picture', (b) => spawnSync(RSVG, ['-w', '48', '-h', '48', '-o', path.join(b, 'tex/base/1b.png')],
            { input: '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" opacity="0.3"/></svg>' }),
        /picture 1b\.png has no opaque texel/],
        ['a missing font', (b) => fs.rmSync(path.join(b, 'font/HinaMincho-Regular.ttf')), /font HinaMincho-Regular\.ttf is missing/],
        ['a font that is no font', (b) => fs.writeFileSync(path.join(b, 'font/DejaVuSans.ttf'), '<html>'),
            /font DejaVuSans\.ttf is not a TrueType/],
        ['a broken text table', (b) => fs.writeFileSync(path.join(b, 'data/texts/de.json'), '{"a":'), /de\.json is not valid JSON/],
        ['licences without the DejaVu notice', (b) => fs.writeFileSync(path.join(b, 'LICENSES.md'),
            fs.readFileSync(path.join(b, 'LICENSES.md'), 'utf8').replaceAll('DejaVu', 'Other')), /never mentions DejaVu/],
        ['a level whose layer picture is not listed', (b) => {
            const file = path.join(b, 'data/catalogue/levels.json');
            const c = JSON.parse(fs.readFileSync(file, 'utf8'));
            c.levels[0].record.push(['c', 'noCollider'], ['languages', 'de'], ['image'], ['DARK', 'image']);
            c.levels.push({ id: 3, record: [['Bonus 2', 270, 40, 280], ['2b', 'Two\nlines']] });
            fs.writeFileSync(file, JSON.stringify(c));
        }, /level 1 loads picture '1c'[^]*level 1 loads picture '1de'[^]*level 1 loads picture '1i'[^]*level 3 loads picture 'bonus2b'/],
        ['a dark display picture that is not listed', (b) => {
            const file = path.join(b, 'data/catalogue/levels.json');
            const c = JSON.parse(fs.readFileSync(file, 'utf8'));
            c.levels[0].record[1] = ['DARK', '', 'image'];
            fs.writeFileSync(file, JSON.stringify(c));
        }, /level 1 loads picture 'd_1i',/],
        ['a catalogue that is not JSON', (b) => fs.writeFileSync(path.join(b, 'data/catalogue/levels.json'), '[1,'),
            /levels\.json is not valid JSON/],
    ];
    for (const [what, spoil, message] of faults) {
        test(`reports ${what}`, async () => {
            const bundle = await bundleFrom(goodCatalogue, { 'art/board.svg': fullBleed });
            spoil(bundle);
            const r = await check(bundle);
            assert.equal(r.code, 1, r.out);
            assert.match(r.out, message);
        });
    }
});
