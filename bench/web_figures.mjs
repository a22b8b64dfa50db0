// The web build's figures on a phone-sized page in Debian's chromium (software WebGL, loopback
// server): the program's size gzipped, the first frame's time, the frame function's cost
// over ten seconds of the title card and play, and the memory in use. Prints them; checks
// nothing. Needs build-web/site (scripts/web.sh --build-only) and tests/web's node_modules:
//   node bench/web_figures.mjs
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const site = path.join(root, 'build-web/site');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

const wasm = fs.readFileSync(path.join(site, 'morvel.wasm'));
const gzipped = zlib.gzipSync(wasm, { level: 9 }).length;
const server = spawn('python3', [path.join(root, 'web/serve.py'), '--port', '0', site], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /serve: (http\S+)/.exec(String(d));
  if (m) resolve(m[1]);
}));
const browser = await chromium.launch({
  executablePath: process.env.MORVEL_CHROMIUM || '/usr/bin/chromium',
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--enable-precise-memory-info'],
});
try {
  const context = await browser.newContext({ viewport: { width: 393, height: 851 }, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const asked = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => window.morvelTiming?.firstFrame, null, { timeout: 60000 });
  const timing = await page.evaluate(() => window.morvelTiming);
  await page.touchscreen.tap(196, 425);
  await page.waitForTimeout(10000);
  const f = await page.evaluate(() => ({
    frames: Module.morvelFrames,
    wasmBytes: Module.HEAP8.length,
    jsHeap: performance.memory?.usedJSHeapSize ?? 0,
  }));
  const mb = (n) => (n / 1e6).toFixed(1);
  console.log(`morvel.wasm ${mb(wasm.length)} MB, ${mb(gzipped)} MB gzipped`);
  console.log(`first frame ${(timing.firstFrame / 1000).toFixed(1)} s after navigation (files loaded at ${(timing.filesLoaded / 1000).toFixed(1)} s; ${((Date.now() - asked) / 1000).toFixed(0)} s run)`);
  console.log(`frame function ${(f.frames.totalMs / f.frames.count).toFixed(2)} ms mean over ${f.frames.count} frames, worst ${f.frames.worstMs.toFixed(0)} ms`);
  console.log(`memory: ${mb(f.wasmBytes)} MB of WebAssembly, ${mb(f.jsHeap)} MB of JavaScript heap`);
} finally {
  await browser.close();
  server.kill();
}
