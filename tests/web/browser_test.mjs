// The web build played in a real browser: Debian's chromium, driven by playwright-core,
// drawing WebGL2 through its software renderer. Run by scripts/web_test.sh, which builds
// build-web/site first:
//   node --test tests/web/browser_test.mjs
// MORVEL_WEB_SOLUTIONS names the stored replays (default levels/solutions); MORVEL_WEB_SAMPLE
// how many of them the sample plays (default 3).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const site = path.join(root, 'build-web/site');
const nativeGame = path.join(root, 'build/morvel');
const solutionsDir = process.env.MORVEL_WEB_SOLUTIONS || path.join(root, 'levels/solutions');
const sampleSize = Number(process.env.MORVEL_WEB_SAMPLE || 3);
// A phone's browser: its size, pixel ratio and touch screen.
const phone = { viewport: { width: 393, height: 851 }, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };

let server, address, browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'morvel.wasm')), 'no build-web/site: run scripts/web.sh --build-only');
  server = spawn('python3', [path.join(root, 'web/serve.py'), '--port', '0', site], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /serve: (http\S+)/.exec(String(d));
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  browser = await chromium.launch({
    executablePath: process.env.MORVEL_CHROMIUM || '/usr/bin/chromium',
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
      '--autoplay-policy=user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

/// Opens the game in a page of `context`; `args` go to the game, `files` into its file system.
async function openGame(context, { args = [], files = {} } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript((f) => { window.morvelFiles = f; }, files);
  await page.goto(`${address}?args=${encodeURIComponent(args.join(' '))}`);
  await page.waitForFunction(() => window.morvelTiming?.firstFrame || window.morvelExitCode !== undefined,
    null, { timeout: 60000 });
  page.morvelErrors = errors;
  return page;
}

const dumpOf = (page) => page.evaluate(() => JSON.parse(Module.ccall('morvel_state_dump', 'string', [], [])));

async function waitForDump(page, check, what) {
  let d;
  for (let i = 0; i < 300; i++) {
    d = await dumpOf(page);
    if (check(d)) return d;
    await page.waitForTimeout(100);
  }
  assert.fail(`never: ${what} (${d.gameState}, screens ${d.screens}, alert ${JSON.stringify(d.alert)})`);
}

/// How much of the canvas is drawn: the share of pixels unlike the corner's, and the colours.
async function canvasPixels(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let unlikeCorner = 0;
    for (let i = 0; i < px.length; i += 4) {
      colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      const d = Math.abs(px[i] - px[0]) + Math.abs(px[i + 1] - px[1]) + Math.abs(px[i + 2] - px[2]);
      if (d > 60) unlikeCorner++;
    }
    return { colours: colours.size, drawn: unlikeCorner / (px.length / 4), width: c.width, height: c.height };
  }, png);
}

/// Plays a script in the page to its end; the final dump.
async function playReplay(context, script) {
  const page = await openGame(context, {
    args: ['--script', '/replay.txt', '--dump-state', '/out.json'],
    files: { '/replay.txt': script },
  });
  await page.waitForFunction(() => window.morvelExitCode !== undefined, null, { timeout: 120000 });
  assert.equal(await page.evaluate(() => window.morvelExitCode), 0, (await page.evaluate(() => window.morvelLog)).join('\n'));
  const dump = JSON.parse(await page.evaluate(() => Module.FS.readFile('/out.json', { encoding: 'utf8' })));
  assert.deepEqual(page.morvelErrors, []);
  return { page, dump };
}

/// The same script through the desktop build, headless; with `restart`, the dump of a
/// second start on the saved files it left, instead.
function nativeReplay(scriptFile, { restart = false } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvel-web-native-'));
  const game = (...args) => execFileSync(nativeGame, ['--headless', '--no-draw', '--bundle-dir',
    path.join(root, 'build/bundle'), '--data-dir', path.join(dir, 'data'), '--dump-state', path.join(dir, 'dump.json'),
    ...args], { stdio: 'ignore' });
  try {
    game('--script', scriptFile);
    if (restart) game('--frames', '2');
    return JSON.parse(fs.readFileSync(path.join(dir, 'dump.json'), 'utf8'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function storedReplays() {
  const list = [];
  if (!fs.existsSync(solutionsDir)) return list;
  for (const device of fs.readdirSync(solutionsDir).sort())
    for (const f of fs.readdirSync(path.join(solutionsDir, device)).sort((a, b) => parseInt(a) - parseInt(b)))
      if (f.endsWith('.txt')) list.push(path.join(solutionsDir, device, f));
  return list;
}

test('the title card is drawn on a phone-sized page, a tap takes it away, the back button is the back key', async () => {
  const context = await browser.newContext(phone);
  try {
    const page = await openGame(context);
    const d = await waitForDump(page, (x) => x.screens.includes('titleCard'), 'the title card is up');
    assert.equal(d.gameState !== undefined, true);
    // The canvas has the phone's device pixels and the card's picture on it: not one flat colour.
    const shown = await canvasPixels(page);
    assert.equal(shown.width, 1081);
    assert.ok(shown.colours > 500 && shown.drawn > 0.02, `a blank page: ${JSON.stringify(shown)}`);
    // Browsers start sound only after a gesture (headless chromium lets it start sooner, so
    // only the after is checked here).
    const sound = () => page.evaluate(() => Module.SDL2?.audioContext?.state);
    await page.touchscreen.tap(196, 425);
    const gone = await waitForDump(page, (x) => !x.screens.includes('titleCard'), 'the title card goes after a tap');
    assert.equal(await sound(), 'running');
    // In play (once the card's fade is over) the back key asks whether to close the game;
    // the page stays.
    await waitForDump(page, (x) => x.frame > gone.frame + 120, 'two seconds of play');
    await page.goBack();
    await waitForDump(page, (x) => x.alert !== null, 'the back button opens the exit alert');
    assert.equal(new URL(page.url()).origin, new URL(address).origin);
    assert.deepEqual(page.morvelErrors, []);
  } finally {
    await context.close();
  }
});

test('a phone-sized touch page plays a stored replay to its victory, as the desktop build does', async (t) => {
  const [first] = storedReplays();
  if (!first) return t.skip(`no stored replays in ${solutionsDir}`);
  const context = await browser.newContext(phone);
  try {
    const { dump } = await playReplay(context, fs.readFileSync(first, 'utf8'));
    const native = nativeReplay(first);
    assert.equal(dump.gameState, 'victory');
    assert.equal(dump.stateHash, native.stateHash);
  } finally {
    await context.close();
  }
});

test('progress survives a reload of the page', async (t) => {
  const [first] = storedReplays();
  if (!first) return t.skip(`no stored replays in ${solutionsDir}`);
  const context = await browser.newContext(phone);
  try {
    const { page, dump } = await playReplay(context, fs.readFileSync(first, 'utf8'));
    assert.ok(dump.finishedCount >= 1);
    // Every save goes on to IndexedDB by itself; once the last copy is done the page loads anew.
    await page.waitForFunction(() => window.morvelSaves.done > 0 && !window.morvelSaves.busy);
    const again = await context.newPage();
    await again.goto(address);
    await again.waitForFunction(() => window.morvelTiming?.firstFrame, null, { timeout: 60000 });
    const reloaded = await dumpOf(again);
    // Where the desktop build goes on from the same saved files: the level after the won one.
    const native = nativeReplay(first, { restart: true });
    assert.equal(reloaded.finishedCount, dump.finishedCount);
    assert.equal(reloaded.currentLevelIndex, native.currentLevelIndex);
  } finally {
    await context.close();
  }
});

test('a sample of stored replays reaches victory in the browser with the desktop build\'s state hash', async (t) => {
  const all = storedReplays();
  if (!all.length) return t.skip(`no stored replays in ${solutionsDir}`);
  // Spread over the list: the first, the last and evenly between.
  const picks = [...new Set(Array.from({ length: Math.min(sampleSize, all.length) },
    (_, i) => all[Math.round(i * (all.length - 1) / Math.max(1, sampleSize - 1))]))];
  for (const file of picks) {
    // A fresh context each: no saved files, as the desktop's run starts with none.
    const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
    try {
      const { dump } = await playReplay(context, fs.readFileSync(file, 'utf8'));
      const native = nativeReplay(file);
      assert.equal(dump.gameState, native.gameState, file);
      assert.equal(dump.gameState, 'victory', file);
      assert.equal(dump.stateHash, native.stateHash, file);
    } finally {
      await context.close();
    }
  }
});
