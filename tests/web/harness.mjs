// What the browser suites share: the site served on a loopback port, Debian's chromium driven
// by playwright-core (drawing WebGL2 through its software renderer), the game opened in a
// page, its state dump, and the desktop build's replays to compare with.
// MORVEL_WEB_SOLUTIONS names the stored replays (default levels/solutions).
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const site = path.join(root, 'build-web/site');
const nativeGame = path.join(root, 'build/morvel');
const solutionsDir = process.env.MORVEL_WEB_SOLUTIONS || path.join(root, 'levels/solutions');
// A phone's browser: its size, pixel ratio and touch screen.
export const phone = { viewport: { width: 393, height: 851 }, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };

let server;
/// The suite's browser and the site's address, once `startSuite` has started them.
export const suite = { browser: null, address: '' };

/// Starts the server and the browser before the file's tests, and stops them after.
export function startSuite() {
  before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'morvel.wasm')), 'no build-web/site: run scripts/web.sh --build-only');
    server = spawn('python3', [path.join(root, 'web/serve.py'), '--port', '0', site], { stdio: ['ignore', 'pipe', 'inherit'] });
    suite.address = await new Promise((resolve, reject) => {
      server.stdout.on('data', (d) => {
        const m = /serve: (http\S+)/.exec(String(d));
        if (m) resolve(m[1]);
      });
      server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    });
    suite.browser = await chromium.launch({
      executablePath: process.env.MORVEL_CHROMIUM || '/usr/bin/chromium',
      args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
        '--autoplay-policy=user-gesture-required'],
    });
  });

  after(async () => {
    await suite.browser?.close();
    server?.kill();
  });
}

/// Opens the game in a page of `context`; `args` go to the game, `files` into its file system.
export async function openGame(context, { args = [], files = {} } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript((f) => { window.morvelFiles = f; }, files);
  await page.goto(`${suite.address}?args=${encodeURIComponent(args.join(' '))}`);
  await page.waitForFunction(() => window.morvelTiming?.firstFrame || window.morvelExitCode !== undefined,
    null, { timeout: 60000 });
  page.morvelErrors = errors;
  return page;
}

export const dumpOf = (page) => page.evaluate(() => JSON.parse(Module.ccall('morvel_state_dump', 'string', [], [])));

export async function waitForDump(page, check, what) {
  let d;
  for (let i = 0; i < 300; i++) {
    d = await dumpOf(page);
    if (check(d)) return d;
    await page.waitForTimeout(100);
  }
  assert.fail(`never: ${what} (${d.gameState}, screens ${d.screens}, alert ${JSON.stringify(d.alert)})`);
}

/// How much of the canvas is drawn: the share of pixels unlike the corner's, and the colours.
export async function canvasPixels(page) {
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
export async function playReplay(context, script) {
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
export function nativeReplay(scriptFile, { restart = false } = {}) {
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

export function storedReplays() {
  const list = [];
  if (!fs.existsSync(solutionsDir)) return list;
  for (const device of fs.readdirSync(solutionsDir).sort())
    for (const f of fs.readdirSync(path.join(solutionsDir, device)).sort((a, b) => parseInt(a) - parseInt(b)))
      if (f.endsWith('.txt')) list.push(path.join(solutionsDir, device, f));
  return list;
}

