// Lays out the web build's static site: the page, the program and the bundle, with a list
// of the bundle's files the page loads from.
//   node web/make_site.mjs GAME_BUILD_DIR BUNDLE_DIR SITE_DIR
// A browser draws at most twice the content's size (the page caps the device scale at 2),
// so the @4x pictures stay behind. Level pictures (tex/base, tex/tweets) are listed per
// level: the page loads them after the first frame, the current level's first.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [gameDir, bundleDir, siteDir] = process.argv.slice(2);
if (!gameDir || !bundleDir || !siteDir) {
  console.error('usage: make_site.mjs GAME_BUILD_DIR BUNDLE_DIR SITE_DIR');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);

fs.rmSync(siteDir, { recursive: true, force: true });
fs.mkdirSync(path.join(siteDir, 'bundle'), { recursive: true });
for (const f of ['morvel.js', 'morvel.wasm']) fs.copyFileSync(path.join(gameDir, f), path.join(siteDir, f));
fs.copyFileSync(path.join(here, 'index.html'), path.join(siteDir, 'index.html'));
fs.copyFileSync(path.join(here, 'loader.js'), path.join(siteDir, 'loader.js'));

const start = [];
const levels = {};
let skipped = 0;
function walk(rel) {
  for (const entry of fs.readdirSync(path.join(bundleDir, rel), { withFileTypes: true })) {
    const name = rel ? `${rel}/${entry.name}` : entry.name;
    if (entry.isDirectory()) { walk(name); continue; }
    if (/@4x\.[a-z]+$/.test(entry.name)) { skipped++; continue; }
    const size = fs.statSync(path.join(bundleDir, name)).size;
    fs.mkdirSync(path.dirname(path.join(siteDir, 'bundle', name)), { recursive: true });
    fs.copyFileSync(path.join(bundleDir, name), path.join(siteDir, 'bundle', name));
    const level = /^tex\/(base|tweets)\/(\d+)/.exec(name);
    if (level) (levels[level[2]] ??= []).push([name, size]);
    else start.push([name, size]);
  }
}
walk('');
fs.writeFileSync(path.join(siteDir, 'bundle.json'), JSON.stringify({ start, levels }));

const wasm = fs.readFileSync(path.join(siteDir, 'morvel.wasm'));
const total = (list) => list.reduce((n, [, s]) => n + s, 0);
const levelBytes = Object.values(levels).reduce((n, l) => n + total(l), 0);
console.log(`make_site: morvel.wasm ${(wasm.length / 1e6).toFixed(2)} MB (gzip ${(zlib.gzipSync(wasm, { level: 9 }).length / 1e6).toFixed(2)} MB); ` +
  `start files ${(total(start) / 1e6).toFixed(1)} MB, level pictures ${(levelBytes / 1e6).toFixed(1)} MB in ${Object.keys(levels).length} levels; ${skipped} @4x pictures left out`);
