// The saved files in a real browser: the studio that keeps the player's own levels in them,
// level packs (zip archives) unpacked into them and packed from them as on the desktop, and
// one tab holding them at a time. Run by scripts/web_test.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { dumpOf, openGame, phone, playReplay, startSuite, storedReplays, suite, waitForDump } from './harness.mjs';

startSuite();

const documents = '/data/documents';
/// An own level the strip can win: a flat slab in the middle of its picture.
const flatLevel = '["Flat-cake", [[-400,-60,400,-60,400,60,-400,60]], 270, 180, 300, 0.85, 0.9, false, false]';
const picture = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0xff, 0x10, 0x80]);

/// A zip archive with exactly these entries ({ name: bytes }), made by Python's zipfile.
function archive(entries) {
  const program = `
import base64, io, json, sys, zipfile
out = io.BytesIO()
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in json.load(sys.stdin).items():
        z.writestr(name, base64.b64decode(data))
sys.stdout.write(base64.b64encode(out.getvalue()).decode())`;
  const input = JSON.stringify(Object.fromEntries(Object.entries(entries).map(([n, b]) => [n, Buffer.from(b).toString('base64')])));
  return execFileSync('python3', ['-c', program], { input, encoding: 'utf8' });
}

/// The entries of a zip archive given as base64: { name: base64 of the bytes }.
function entriesOf(base64) {
  const program = `
import base64, io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(base64.b64decode(sys.stdin.read())))
print(json.dumps({n: base64.b64encode(z.read(n)).decode() for n in z.namelist()}))`;
  return JSON.parse(execFileSync('python3', ['-c', program], { input: base64, encoding: 'utf8' }));
}

const writeFile = (page, file, base64) => page.evaluate(([f, b]) => {
  Module.FS.writeFile(f, Uint8Array.from(atob(b), (c) => c.charCodeAt(0)));
}, [file, base64]);
const readFile = (page, file) => page.evaluate((f) => {
  let s = '';
  for (const b of Module.FS.readFile(f)) s += String.fromCharCode(b);
  return btoa(s);
}, file);
const filesIn = (page, folder) => page.evaluate((f) => {
  try { return Module.FS.readdir(f).filter((n) => n !== '.' && n !== '..'); } catch { return []; }
}, folder);
const zip = (page, request) => page.evaluate((r) => JSON.parse(Module.ccall('morvel_zip', 'string', ['string'], [JSON.stringify(r)])), request);
const savesSettled = (page) => page.waitForFunction(() => window.morvelSaves.done > 0 && !window.morvelSaves.busy);

/// Opens the studio from the pause menu on the desktop's screen (384 × 682.67 units): the
/// card tapped away, the menu's info button, then the studio button on the prize band.
const intoStudio = ['10 down 200 300', '11 up 200 300', '30 down 352 27', '31 up 352 27',
  '40 down 192 573.57', '41 up 192 573.57', ''].join('\n');

async function openStudio(context) {
  const page = await openGame(context, {
    args: ['--device', 'desktop', '--seed', '1', '--script', '/studio.txt', '--frames', '70', '--dump-state', '/out.json'],
    files: { '/studio.txt': intoStudio },
  });
  await page.waitForFunction(() => window.morvelExitCode !== undefined, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.morvelExitCode), 0, (await page.evaluate(() => window.morvelLog)).join('\n'));
  return JSON.parse(await page.evaluate(() => Module.FS.readFile('/out.json', { encoding: 'utf8' })));
}

test('the pause menu\'s studio button opens the studio\'s list in the browser', async () => {
  const context = await suite.browser.newContext({ viewport: { width: 540, height: 960 } });
  try {
    const d = await openStudio(context);
    assert.ok(d.screens.includes('studioMenu'), `screens ${d.screens}`);
    const kinds = d.studioMenu.rows.map((r) => r.kind);
    assert.deepEqual(kinds, ['daily', 'shop', 'new', 'import']);
  } finally {
    await context.close();
  }
});

test('a level pack unpacks into the saved files, packs again, and the studio lists its level after a reload', async () => {
  const context = await suite.browser.newContext(phone);
  try {
    const page = await openGame(context);
    const pack = archive({ 'studioData_1.json': flatLevel, 'fg_1.png': picture });
    await writeFile(page, '/tmp/pack.zip', pack);
    const unpacked = await zip(page, { unpack: '/tmp/pack.zip', into: documents });
    assert.deepEqual(unpacked, { error: '', files: [`${documents}/studioData_1.json`, `${documents}/fg_1.png`] });
    assert.equal(Buffer.from(await readFile(page, `${documents}/fg_1.png`), 'base64').compare(picture), 0);

    const packed = await zip(page, {
      pack: [{ file: `${documents}/studioData_1.json`, name: 'studioData_1.json' }, { file: `${documents}/fg_1.png`, name: 'fg_1.png' }],
      to: '/tmp/again.zip',
    });
    assert.equal(packed.error, '');
    const again = entriesOf(await readFile(page, '/tmp/again.zip'));
    assert.deepEqual(Object.keys(again), ['studioData_1.json', 'fg_1.png']);
    assert.equal(Buffer.from(again['studioData_1.json'], 'base64').toString(), flatLevel);
    assert.equal(Buffer.from(again['fg_1.png'], 'base64').compare(picture), 0);

    // The unpacked files went on to IndexedDB like any save: a new page's studio lists the level.
    await savesSettled(page);
    await page.close();
    const d = await openStudio(context);
    const levels = d.studioMenu.rows.filter((r) => r.kind === 'level').map((r) => [r.slot, r.text]);
    assert.deepEqual(levels, [[1, 'Flat cake']]);
  } finally {
    await context.close();
  }
});

test('a pack that is not what it should be is refused in the browser with a log line and writes nothing', async () => {
  const context = await suite.browser.newContext(phone);
  try {
    const page = await openGame(context);
    const cases = [
      { what: 'a name that climbs out of the folder', bytes: archive({ 'fg_1.png': picture, '../escape.json': '[]' }), error: /unsafe entry name/ },
      { what: 'an absolute name', bytes: archive({ '/data/documents/flev.json': '[]' }), error: /unsafe entry name/ },
      { what: 'no archive at all', bytes: Buffer.from('not a zip archive').toString('base64'), error: /not a readable archive/ },
    ];
    for (const [i, c] of cases.entries()) {
      const folder = `${documents}/pack${i}`;
      await writeFile(page, `/tmp/bad${i}.zip`, c.bytes);
      const logged = await page.evaluate(() => window.morvelLog.length);
      const r = await zip(page, { unpack: `/tmp/bad${i}.zip`, into: folder });
      assert.match(r.error, c.error, c.what);
      assert.deepEqual(r.files, [], c.what);
      assert.deepEqual(await filesIn(page, folder), [], c.what);
      const lines = await page.evaluate((n) => window.morvelLog.slice(n), logged);
      assert.ok(lines.some((l) => l.includes('zip:')), `${c.what}: no log line in ${JSON.stringify(lines)}`);
    }
    assert.ok(!(await filesIn(page, '/data')).includes('escape.json'));
    assert.ok(!(await filesIn(page, documents)).includes('escape.json'));
    assert.deepEqual(page.morvelErrors, []);
  } finally {
    await context.close();
  }
});

test('a second tab says in the player\'s language that the game is open elsewhere, and writes nothing', async (t) => {
  const [first] = storedReplays();
  if (!first) return t.skip('no stored replays');
  const context = await suite.browser.newContext({ ...phone, locale: 'de-DE' });
  try {
    const { page: firstTab, dump: won } = await playReplay(context, fs.readFileSync(first, 'utf8'));
    await savesSettled(firstTab);
    const secondTab = await openGame(context);
    const d = await waitForDump(secondTab, (x) => x.alert !== null, 'the second tab\'s alert');
    assert.equal(d.alert.title, 'Morvel ist schon offen');
    assert.equal(await secondTab.evaluate(() => window.morvelSaves.heldElsewhere), true);
    await secondTab.waitForTimeout(1000);
    assert.equal(await secondTab.evaluate(() => window.morvelSaves.done), 0);

    // Once both are closed, a new tab holds the files and goes on from the first tab's progress.
    await secondTab.close();
    await firstTab.close();
    const third = await openGame(context);
    const after = await dumpOf(third);
    assert.equal(after.alert, null);
    assert.equal(after.finishedCount, won.finishedCount);
  } finally {
    await context.close();
  }
});
