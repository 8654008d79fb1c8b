// Prints the web build's load times and frame rates in headless Chromium
// (software GL) on loopback: node tests/web/measure.mjs [RUNS]. The
// figures in docs/performance.md come from here.
import { chromium } from 'playwright-core';
import { statSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { startServer, chromiumPath, CHROMIUM_ARGS, WEB_DIR } from './support.mjs';

const runs = Number(process.argv[2]) || 5;
for (const f of ['skyhop.wasm', 'skyhop.data', 'skyhop.js']) {
  const p = join(WEB_DIR, f);
  console.log(`${f}: ${(statSync(p).size / 1e6).toFixed(2)} MB, gzipped ${(gzipSync(readFileSync(p), { level: 6 }).length / 1e6).toFixed(2)} MB`);
}
const server = await startServer();
const browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const ready = [], menu = [];
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ viewport: { width: 800, height: 450 } });  // cold: empty cache
  const page = await context.newPage();
  await page.addInitScript(() => {
    const t = setInterval(() => {
      if (window.Module && !window.Module.__timed) {
        window.Module.__timed = true;
        window.Module.onRuntimeInitialized = () => { window.__ready = performance.now(); };
        clearInterval(t);
      }
    }, 0);
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.Module?.skyhopScene?.() === 'MainMenu', null, { polling: 'raf' });
  menu.push(await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now())))));
  ready.push(await page.evaluate(() => window.__ready || NaN));
  await context.close();
}
console.log(`runtime ready: median ${median(ready).toFixed(0)} ms (${ready.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`main menu drawn: median ${median(menu).toFixed(0)} ms (${menu.map((v) => v.toFixed(0)).join(', ')})`);

async function fps(scene, args, view = { viewport: { width: 800, height: 450 } }) {
  const context = await browser.newContext(view);
  const page = await context.newPage();
  await page.goto(server.url + (args ? '?args=' + args : ''));
  await page.waitForFunction((s) => window.Module?.skyhopScene?.() === s, scene);
  await page.waitForTimeout(500);
  const n = await page.evaluate(() => new Promise((r) => {
    let frames = 0;
    const start = performance.now();
    const tick = () => (performance.now() - start < 2000 ? (frames++, requestAnimationFrame(tick)) : r(frames / 2));
    requestAnimationFrame(tick);
  }));
  await context.close();
  return n;
}
console.log(`frames per second at 800x450: main menu ${await fps('MainMenu')}, level 1 ${await fps('Level01', '--scene+Level01')}`);
for (const [width, height] of [[390, 844], [844, 390]]) {
  const phone = { viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  console.log(`frames per second at ${width}x${height}, pixel ratio 3: level 1 ${await fps('Level01', '--scene+Level01', phone)}`);
}
await browser.close();
server.close();
