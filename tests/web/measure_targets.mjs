// Measures every shown control and label of every menu scene and panel at
// phone sizes in headless Chromium: node tests/web/measure_targets.mjs
// [--all] [--size WxH]. Prints, per scene and size, how many controls are under a
// thumb's 48 CSS px (44 at 320 x 480) and how many texts under 12 CSS px,
// with the smallest of each; --all lists every one that falls short.
import { chromium } from 'playwright-core';
import { startServer, chromiumPath, CHROMIUM_ARGS } from './support.mjs';

const SIZES = [[390, 844, 48], [844, 390, 48], [360, 640, 48], [320, 480, 44]].filter(
  ([w, h]) => !process.argv.includes('--size') || process.argv[process.argv.indexOf('--size') + 1] === `${w}x${h}`);
// Each view: a scene and the buttons that open it, in order.
const VIEWS = [
  ['MainMenu', []],
  ['MainMenu', ['Canvas/Settings']],
  ['MainMenu', ['Canvas/Settings', 'Canvas/SettingsPanel/Achievements']],
  ['MainMenu', ['Canvas/Settings', 'Canvas/SettingsPanel/Options']],
  ['MainMenu', ['Canvas/Shop']],
  ['MainMenu', ['Canvas/CreditsButton']],
  ['SelectionMenu', []],
  ['LevelSelection', []],
  ['Level01', []],
  ['Level01', ['Canvas/PauseButton']],
  ['Level01', ['Canvas/PauseButton', 'Canvas/Pause/Settings']],
  ['WinScene', []],
  ['LoseScene', []],
  ['MyLevels', []],
  ['Community', []],
  ['Finale', []],
  ['LevelEditor', []]
];
const all = process.argv.includes('--all');

const server = await startServer();
const browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
let short = 0;
for (const [width, height, thumb] of SIZES) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  for (const [scene, opens] of VIEWS) {
    await page.goto(server.url + '?args=--scene+' + scene);
    await page.waitForFunction((s) => window.Module?.skyhopScene?.() === s, scene, { timeout: 20000, polling: 50 });
    await page.waitForTimeout(500);
    let opened = true;
    for (const path of opens) {
      const p = await page.evaluate((q) => Module.skyhopUiPoint(q), path);
      if (!p) { opened = false; break; }
      await page.mouse.click(p.x * width, p.y * height);
      await page.waitForTimeout(400);
    }
    const name = [scene, ...opens.map((o) => o.split('/').pop())].join(' > ');
    if (!opened) { console.log(`${width}x${height} ${name}: could not open`); continue; }
    const targets = await page.evaluate(() => Module.skyhopUiTargets());
    const inside = targets.filter((t) => t.right > 0 && t.left < 1 && t.bottom > 0 && t.top < 1);
    const controls = inside.filter((t) => t.kind === 'control').map((t) => ({ ...t,
      w: (t.right - t.left) * width, h: (t.bottom - t.top) * height }));
    const texts = inside.filter((t) => t.font > 0).map((t) => ({ ...t, px: t.font * height }));
    const small = controls.filter((c) => Math.min(c.w, c.h) < thumb);
    const tiny = texts.filter((t) => t.px < 12);
    short += small.length + tiny.length;
    const least = (a, f) => (a.length ? Math.min(...a.map(f)).toFixed(1) : '-');
    console.log(`${width}x${height} ${name}: controls ${small.length}/${controls.length} under ${thumb} px ` +
                `(smallest side ${least(controls, (c) => Math.min(c.w, c.h))}), texts ${tiny.length}/${texts.length} ` +
                `under 12 px (smallest ${least(texts, (t) => t.px)})`);
    if (all) {
      for (const c of small) console.log(`    control ${c.path} ${c.w.toFixed(1)} x ${c.h.toFixed(1)}`);
      for (const t of tiny) console.log(`    text ${t.path} ${t.px.toFixed(1)} px`);
    }
  }
  await context.close();
}
console.log(`${short} controls and texts fall short`);
await browser.close();
server.close();
