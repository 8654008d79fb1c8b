// Frame rate of level 1 at 390 x 844 by device pixel ratio, as it starts and
// once the page's canvas cap has settled, in headless Chromium (software GL):
// node tests/web/measure_ratio.mjs [SECONDS]. Prints the canvas size and the
// cap the game asked for beside each figure (docs/performance.md).
import { chromium } from 'playwright-core';
import { startServer, chromiumPath, CHROMIUM_ARGS } from './support.mjs';

const settle = (Number(process.argv[2]) || 30) * 1000;
const server = await startServer();
const browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
const rate = (page) => page.evaluate(() => new Promise((r) => {
  let frames = 0;
  const start = performance.now();
  const tick = () => (performance.now() - start < 3000 ? (frames++, requestAnimationFrame(tick)) : r(frames / 3));
  requestAnimationFrame(tick);
}));
const canvas = (page) => page.evaluate(() => `${canvas.width} x ${canvas.height}, cap ${Module.skyhopPixelCap()}, ` +
  `${Module.skyhopScene()} x ${Module.skyhopObjectPosition('Player')?.x.toFixed(1)}`);
for (const ratio of (process.argv[3] || '1,2,3').split(',').map(Number)) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio,
                                             isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(server.url + '?args=--scene+Level01');
  await page.waitForFunction(() => window.Module?.skyhopScene?.() === 'Level01', null, { timeout: 30000 });
  await page.waitForTimeout(500);
  // Running and jumping, so that the camera moves and every frame is drawn.
  await page.keyboard.down('ArrowRight');
  const hops = setInterval(() => page.keyboard.press('Space').catch(() => {}), 700);
  const first = await rate(page);
  const firstCanvas = await canvas(page);
  await page.waitForTimeout(settle);
  const later = await rate(page);
  clearInterval(hops);
  console.log(`ratio ${ratio}: first ${first.toFixed(1)} fps (${firstCanvas}), after ${settle / 1000} s ` +
              `${later.toFixed(1)} fps (${await canvas(page)})`);
  await context.close();
}
await browser.close();
server.close();
