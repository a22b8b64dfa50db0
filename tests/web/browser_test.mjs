// The web build played in a real browser. Run by scripts/web_test.sh, which builds
// build-web/site first:
//   node --test tests/web/
// MORVEL_WEB_SAMPLE says how many stored replays the sample plays (default 3).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { canvasPixels, dumpOf, nativeReplay, openGame, phone, playReplay, startSuite, storedReplays, suite, waitForDump }
  from './harness.mjs';

const sampleSize = Number(process.env.MORVEL_WEB_SAMPLE || 3);
startSuite();

test('the title card is drawn on a phone-sized page, a tap takes it away, the back button is the back key', async () => {
  const context = await suite.browser.newContext(phone);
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
    assert.equal(new URL(page.url()).origin, new URL(suite.address).origin);
    assert.deepEqual(page.morvelErrors, []);
  } finally {
    await context.close();
  }
});

test('a phone-sized touch page plays a stored replay to its victory, as the desktop build does', async (t) => {
  const [first] = storedReplays();
  if (!first) return t.skip(`no stored replays in ${solutionsDir}`);
  const context = await suite.browser.newContext(phone);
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
  const context = await suite.browser.newContext(phone);
  try {
    const { page, dump } = await playReplay(context, fs.readFileSync(first, 'utf8'));
    assert.ok(dump.finishedCount >= 1);
    // Every save goes on to IndexedDB by itself; once the last copy is done the page loads anew
    // (in the same tab: a second one would find the saved files held by this one).
    await page.waitForFunction(() => window.morvelSaves.done > 0 && !window.morvelSaves.busy);
    const again = page;
    await again.goto(suite.address);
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
    const context = await suite.browser.newContext({ viewport: { width: 540, height: 960 } });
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
