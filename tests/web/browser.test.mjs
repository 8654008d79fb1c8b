// The web build in a real headless Chromium, served from 127.0.0.1: the
// page as a person meets it, with mouse and touch, across a reload, at
// phone sizes, without IndexedDB and without the network.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { startServer, chromiumPath, CHROMIUM_ARGS, pngColours, WEB_DIR, addTestPad } from './support.mjs';

let server, browser;

before(async () => {
  server = await startServer();
  browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A page whose console errors and uncaught exceptions are kept for the end.
async function openPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

const sceneIs = (page, name, timeout = 15000) =>
  page.waitForFunction((n) => window.Module?.skyhopScene?.() === n, name, { timeout, polling: 50 });

// Page pixels of the UI object at `path`, or null.
async function uiPoint(page, path) {
  const p = await page.evaluate((q) => window.Module.skyhopUiPoint(q), path);
  if (!p) return null;
  const v = page.viewportSize();
  return { x: p.x * v.width, y: p.y * v.height };
}

// The page's own elements must never cover the game's controls.
async function assertReachable(page, path, at) {
  const top = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.id, at);
  assert.equal(top, 'canvas', `${path} is covered by #${top}`);
}

async function clickUi(page, path) {
  const at = await uiPoint(page, path);
  assert.ok(at, path + ' is not on screen in ' + (await page.evaluate(() => Module.skyhopScene())));
  await assertReachable(page, path, at);
  await page.mouse.click(at.x, at.y);
}

const position = (page, path) => page.evaluate((q) => window.Module.skyhopObjectPosition(q), path);

async function assertDrawn(page, what) {
  const colours = pngColours(await page.screenshot());
  assert.ok(colours >= 16, what + ': the screenshot has only ' + colours + ' colours');
}

test('menus by mouse, a level by touch with two fingers, progress kept across a reload', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, hasTouch: true });
  const page = await openPage(context);
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  const menuAt = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now()))));
  console.log(`# main menu drawn ${Math.round(menuAt)} ms after navigation`);
  await assertDrawn(page, 'main menu');

  await clickUi(page, 'Canvas/Play');
  await sceneIs(page, 'SelectionMenu');
  await clickUi(page, 'Canvas/Button0/Play');
  await sceneIs(page, 'LevelSelection');
  await page.waitForTimeout(300);  // the pager settles
  await clickUi(page, 'Canvas/Pager/Content/Page1/Level01');
  await sceneIs(page, 'Level01');
  await page.waitForTimeout(800);  // the level fades in and the player lands
  await assertDrawn(page, 'level 1');

  // Hold "right" with one finger, then jump with a second while the first stays down.
  const cdp = await context.newCDPSession(page);
  const right = await uiPoint(page, 'Canvas/Right');
  const jump = await uiPoint(page, 'Canvas/Jump');
  assert.ok(right && jump, 'the on-screen controls are shown on a touch screen');
  const start = await position(page, 'Player');
  const finger = (id, p) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(1, right)] });
  await page.waitForTimeout(400);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(1, right), finger(2, jump)] });
  let highest = -Infinity;
  for (let i = 0; i < 10; i++) {
    await page.waitForTimeout(40);
    highest = Math.max(highest, (await position(page, 'Player')).y);
  }
  // The jump finger lifts; the run finger stays down and keeps the player running.
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [finger(1, right)] });
  const lifted = await position(page, 'Player');
  await page.waitForTimeout(300);
  const end = await position(page, 'Player');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(300);
  const released = await position(page, 'Player');
  await page.waitForTimeout(200);
  const still = await position(page, 'Player');
  assert.ok(highest > start.y + 0.5, `the player jumped while running (y ${start.y}, highest ${highest})`);
  assert.ok(end.x > lifted.x + 0.3, `the player kept running on one finger (x ${lifted.x} -> ${end.x})`);
  assert.ok(Math.abs(still.x - released.x) < 0.05, `the player stopped once both fingers lifted (x ${released.x} -> ${still.x})`);
  const noScroll = await page.evaluate(() => scrollX === 0 && scrollY === 0 && visualViewport.scale === 1);
  assert.ok(noScroll, 'touches neither scroll nor zoom the page');

  // A key puts the on-screen controls away; the next touch brings them back.
  await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => !Module.skyhopUiPoint('Canvas/Jump'), null, { timeout: 2000, polling: 50 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(3, { x: 5, y: 5 })] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForFunction(() => Module.skyhopUiPoint('Canvas/Jump'), null, { timeout: 2000, polling: 50 });

  // A stored change: the sound switch in the pause menu's settings.
  await clickUi(page, 'Canvas/PauseButton');
  await page.waitForTimeout(200);
  await clickUi(page, 'Canvas/Pause/Settings');
  await page.waitForTimeout(200);
  const syncsBefore = await page.evaluate(() => Module.skyhopSyncs);
  await clickUi(page, 'Canvas/SettingsPanel/Sound');
  await page.waitForFunction((n) => Module.skyhopSyncs > n, syncsBefore, { timeout: 5000 });
  const stored = await page.evaluate(() => Module.skyhopStoreLines());
  assert.notEqual(stored, '', 'something was stored');

  await page.reload();
  await sceneIs(page, 'MainMenu');
  assert.equal(await page.evaluate(() => Module.skyhopStoreLines()), stored, 'the store read back after the reload');
  await assertDrawn(page, 'main menu after reload');
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

const uiText = (page, path) => page.evaluate((q) => window.Module.skyhopUiText(q), path);

async function messageStartsWith(page, prefix, timeout) {
  await page.waitForFunction((p) => Module.skyhopUiText('Canvas/Message').startsWith(p), prefix, { timeout, polling: 100 })
    .catch(async () => assert.fail(`waited for "${prefix}", the editor says "${await uiText(page, 'Canvas/Message')}"`));
}

test('the editor checks a level in a worker, replays the proof, and shares it as a download and an upload', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const page = await openPage(context);
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  await clickUi(page, 'Canvas/MakeLevel');
  await sceneIs(page, 'LevelEditor');
  await clickUi(page, 'Canvas/Bar/New');

  // A cancel ends the worker; the editor says so and stays usable.
  await clickUi(page, 'Canvas/Bar/Check');
  await page.waitForFunction(() => Module.skyhopUiPoint('Canvas/CheckPanel/Cancel'), null, { timeout: 5000, polling: 50 });
  await clickUi(page, 'Canvas/CheckPanel/Cancel');
  await messageStartsWith(page, 'Check cancelled', 5000);

  // The check runs in the background: the page keeps drawing frames and the bar fills.
  await clickUi(page, 'Canvas/Bar/Check');
  const frames = await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => (performance.now() - t0 < 1000 ? (n++, requestAnimationFrame(tick)) : done(n));
    requestAnimationFrame(tick);
  }));
  assert.ok(frames > 10, `the page kept drawing while the bot played (${frames} frames in 1 s)`);
  await messageStartsWith(page, 'The bot beat the level in', 60000);
  assert.match(await uiText(page, 'Canvas/Name'), /\(finished, bot [0-9.]+ s\)/);

  // The proof is a replay the author watches; it wins and comes back.
  await clickUi(page, 'Canvas/Bar/Watch');
  await page.waitForFunction(() => Module.skyhopScene() !== 'LevelEditor', null, { timeout: 10000, polling: 50 });
  await sceneIs(page, 'LevelEditor', 30000);
  await messageStartsWith(page, 'The bot reached the finish', 5000);

  // Export is a download of the level's record.
  const name = (await uiText(page, 'Canvas/Name')).replace(/ {2}\(.*$/, '');
  const [download] = await Promise.all([page.waitForEvent('download'), clickUi(page, 'Canvas/Bar/Export')]);
  const record = JSON.parse(await streamText(await download.createReadStream()));
  assert.equal(record.name, name);
  await messageStartsWith(page, 'Exported as the download ' + download.suggestedFilename(), 5000);

  // Import is an upload, validated as on the desktop: the good file comes in
  // under a new name, the broken, oversized and hostile ones are refused.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), clickUi(page, 'Canvas/Bar/Import')]);
  await messageStartsWith(page, 'Choose the level files', 5000);
  const huge = { ...record, timeLimit: 1e300 };
  await chooser.setFiles([
    { name: download.suggestedFilename(), mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(record)) },
    { name: '../cut.json', mimeType: 'application/json', buffer: Buffer.from('{"name": "Cut", "pieces": [') },
    { name: 'huge.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(huge)) },
    { name: 'big.json', mimeType: 'application/json', buffer: Buffer.alloc(3 << 20, 32) }
  ]);
  await messageStartsWith(page, '1 imported.', 10000);
  const said = await uiText(page, 'Canvas/Message');
  assert.equal(said.split('Not imported: ').length - 1, 3, said);
  assert.ok(said.includes(`Imported "${name} 2"`), said);
  assert.ok(!said.includes('/../'), 'no uploaded name reaches outside the import folder: ' + said);
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

async function streamText(stream) {
  const parts = [];
  for await (const chunk of stream) parts.push(chunk);
  return Buffer.concat(parts).toString('utf8');
}

test('phone sizes: the canvas follows turns of the phone and the UI fits both ways', async () => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true,
                                             hasTouch: true });
  const page = await openPage(context);
  const shown = async (paths, width, height) => {
    for (const path of paths) {
      const p = await uiPoint(page, path);
      assert.ok(p, `${path} is shown at ${width}x${height}`);
      assert.ok(p.x > 0 && p.x < width && p.y > 0 && p.y < height, `${path} is inside the page at ${width}x${height}`);
    }
  };
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  for (const [width, height] of [[844, 390], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(300);
    await shown(['Canvas/Play', 'Canvas/Shop', 'Canvas/CreditsButton', 'Canvas/MakeLevel', 'Canvas/Settings'], width, height);
  }
  await page.goto(server.url + '?args=--scene+Level01');
  await sceneIs(page, 'Level01');
  for (const [width, height] of [[844, 390], [390, 844], [844, 390]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const c = document.getElementById('canvas');
      // The ratio may be below the screen's while frames run long (then not a whole number).
      return Math.abs(c.width - w * devicePixelRatio) <= 1 && Math.abs(c.height - h * devicePixelRatio) <= 1;
    }, [width, height], { timeout: 5000 });
    await page.waitForTimeout(300);
    await assertDrawn(page, `level 1 at ${width}x${height}`);
    if (process.env.SKYHOP_SHOTS) await page.screenshot({ path: `${process.env.SKYHOP_SHOTS}/phone-${width}x${height}.png` });
    await shown(['Canvas/Left', 'Canvas/Right', 'Canvas/Jump', 'Canvas/PauseButton', 'Canvas/Timer'], width, height);
    for (const path of ['Canvas/Left', 'Canvas/Right', 'Canvas/Jump', 'Canvas/PauseButton'])
      await assertReachable(page, path, await uiPoint(page, path));
    // A thumb needs 48 CSS px held either way; past a quarter of the short
    // side a control would crowd the level.
    for (const path of ['Canvas/Left', 'Canvas/Right', 'Canvas/Jump', 'Canvas/PauseButton']) {
      const r = await page.evaluate((q) => window.Module.skyhopUiRect(q), path);
      const w = (r.right - r.left) * width, h = (r.bottom - r.top) * height;
      console.log(`# ${path} ${w.toFixed(1)} x ${h.toFixed(1)} CSS px at ${width}x${height}`);
      assert.ok(Math.min(w, h) >= 48, `${path} is ${w.toFixed(1)} x ${h.toFixed(1)} CSS px at ${width}x${height}`);
      assert.ok(Math.max(w, h) <= Math.min(width, height) / 4, `${path} is too big at ${width}x${height}`);
    }
    const fits = await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth &&
                                           document.documentElement.scrollHeight <= innerHeight);
    assert.ok(fits, `no scrolling at ${width}x${height}`);
  }

  // Full screen is the settings switch, reached from the pause menu; no banner covers the game.
  assert.equal(await page.locator('#offer').count(), 0, 'no full-screen banner');
  // Frames run long on a loaded machine: wait for each panel to show.
  const opened = (path) => page.waitForFunction((q) => window.Module.skyhopUiPoint(q), path, { timeout: 10000, polling: 50 });
  await clickUi(page, 'Canvas/PauseButton');
  await opened('Canvas/Pause/Settings');
  await clickUi(page, 'Canvas/Pause/Settings');
  await opened('Canvas/SettingsPanel/Fullscreen');
  await clickUi(page, 'Canvas/SettingsPanel/Fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 3000 });
  await clickUi(page, 'Canvas/SettingsPanel/Fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 3000 });
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

test('at a pixel ratio of 3 the canvas has two pixels per CSS pixel, fewer while frames run long', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true });
  const page = await openPage(context);
  await page.goto(server.url + '?args=--scene+Level01');
  await sceneIs(page, 'Level01');
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    // (or fewer already, where a loaded machine runs this slowly from the start)
    return (c.width === 780 && c.height === 1688) || Module.skyhopPixelCap() < 2;
  }, null, { timeout: 5000 }).catch(async () => assert.fail('the canvas is ' +
    (await page.evaluate(() => `${canvas.width} x ${canvas.height}`))));
  await assertDrawn(page, 'level 1 at ratio 3');

  // Frames that stay long with the 3D at its lowest scale (a slowed page
  // stands in for a slow phone) make the canvas sparser; its CSS size, and
  // so every control's, stays.
  const pauseBefore = await page.evaluate(() => Module.skyhopUiPoint('Canvas/PauseButton'));
  const cdp = await context.newCDPSession(page);
  // Slowed enough that frames stay long even with the 3D at its floor on a
  // fast machine (at 6 the floor alone could make them short again).
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
  await page.keyboard.down('ArrowRight');
  await page.waitForFunction(() => canvas.width < 780, null, { timeout: 90000, polling: 500 })
    .catch(async () => assert.fail('the canvas stayed ' + (await page.evaluate(() => `${canvas.width} x ${canvas.height}`))));
  await page.keyboard.up('ArrowRight');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const after = await page.evaluate(() => {
    const r = canvas.getBoundingClientRect();
    return { w: r.width, h: r.height, cw: canvas.width, ch: canvas.height, cap: Module.skyhopPixelCap() };
  });
  assert.deepEqual([after.w, after.h], [390, 844], 'the canvas keeps its CSS size');
  assert.ok(after.cap < 2 && Math.abs(after.cw - 390 * after.cap) <= 1 && Math.abs(after.ch - 844 * after.cap) <= 1,
            `the canvas follows the cap (${after.cw} x ${after.ch} at ${after.cap})`);
  const pause = await page.evaluate(() => Module.skyhopUiPoint('Canvas/PauseButton'));
  assert.ok(pause && Math.abs(pause.x - pauseBefore.x) < 0.01 && Math.abs(pause.y - pauseBefore.y) < 0.01,
            'the controls stay where they were');
  await assertDrawn(page, 'level 1 on the sparser canvas');
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

test('without IndexedDB the page says so and the game runs on a session store', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 450 } });
  await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  const page = await openPage(context);
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  const notice = page.locator('#notice-store');
  assert.match(await notice.textContent(), /Progress cannot be saved in this browser/);
  assert.ok(await notice.isVisible());
  await assertDrawn(page, 'main menu without a store');
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

// Settings from the main menu: opens the panel, flips `row`, closes it.
async function flipSetting(page, row) {
  await clickUi(page, 'Canvas/Settings');
  await page.waitForFunction(() => Module.skyhopUiPoint('Canvas/SettingsPanel/Close'), null, { timeout: 5000, polling: 50 });
  await clickUi(page, 'Canvas/SettingsPanel/' + row);
  await page.waitForTimeout(100);
  await clickUi(page, 'Canvas/SettingsPanel/Close');
  await page.waitForTimeout(100);
}

test('a full quota: the write is kept, the player told once, and saved once space returns', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await openPage(context);
  const cdp = await context.newCDPSession(page);
  const origin = new URL(server.url).origin;
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 4096 });
  await flipSetting(page, 'Sound');
  const notice = page.locator('#notice-save');
  await notice.waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await notice.textContent(), /Progress can't be saved right now/);
  await flipSetting(page, 'Ghost');
  await page.waitForFunction(() => Module.skyhopSyncFailures >= 2, null, { timeout: 5000 });
  assert.equal(await page.locator('.notice').count(), 1, 'the player is told once');
  assert.equal(await page.evaluate(() => Module.skyhopScene()), 'MainMenu', 'play goes on');

  // Space returns and the player switches away from the page: hiding it
  // pushes everything kept since, and the notice goes.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  const syncs = await page.evaluate(() => Module.skyhopSyncs);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.visibilityState;
  });
  await page.waitForFunction((n) => Module.skyhopSyncs > n, syncs, { timeout: 5000 });
  await notice.waitFor({ state: 'detached', timeout: 5000 });
  const stored = await page.evaluate(() => Module.skyhopStoreLines());
  await page.reload();
  await sceneIs(page, 'MainMenu');
  assert.equal(await page.evaluate(() => Module.skyhopStoreLines()), stored, 'everything saved');
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

test('two tabs: only one writes the store; the other says so and can take over', async () => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 } });
  const first = await openPage(context);
  await first.goto(server.url);
  await sceneIs(first, 'MainMenu');
  const second = await openPage(context);
  await second.goto(server.url);
  await sceneIs(second, 'MainMenu');
  await second.locator('#notice-tab').waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await second.locator('#notice-tab').textContent(), /open in another tab/);
  assert.equal(await first.locator('.notice').count(), 0, 'the first tab has nothing to say');

  // The second tab's change stays its own; the first tab's is stored.
  await flipSetting(second, 'Ghost');
  const syncs = await first.evaluate(() => Module.skyhopSyncs);
  await flipSetting(first, 'Sound');
  await first.waitForFunction((n) => Module.skyhopSyncs > n, syncs, { timeout: 5000 });
  assert.equal(await second.evaluate(() => Module.skyhopSyncs), 0, 'the second tab wrote nothing');
  const stored = await first.evaluate(() => Module.skyhopStoreLines());

  // "Play here" moves the game: the second tab reloads with the first's progress.
  await second.locator('#notice-tab button', { hasText: 'Play here' }).click();
  await sceneIs(second, 'MainMenu');
  assert.equal(await second.evaluate(() => Module.skyhopStoreLines()), stored, 'the second tab has the first\'s progress');
  await first.locator('#notice-tab').waitFor({ state: 'visible', timeout: 5000 });
  assert.match(await first.locator('#notice-tab').textContent(), /opened in another tab/);
  const before = await first.evaluate(() => Module.skyhopSyncs);
  await flipSetting(first, 'Ghost');
  await first.waitForTimeout(300);
  assert.equal(await first.evaluate(() => Module.skyhopSyncs), before, 'the first tab stopped writing');
  await flipSetting(second, 'Sound');
  await second.waitForFunction(() => Module.skyhopSyncs > 0, null, { timeout: 5000 });
  assert.deepEqual([...first.errors, ...second.errors], [], 'console errors');
  await context.close();
});

test('sound starts on the first tap where the browser requires a gesture', async () => {
  const strict = await chromium.launch({ executablePath: chromiumPath(),
    args: CHROMIUM_ARGS.map((a) => a.startsWith('--autoplay-policy=') ? '--autoplay-policy=user-gesture-required' : a) });
  try {
    const context = await strict.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    // This headless Chromium lets Web Audio run whatever the policy says,
    // so the page holds audio to it: a context starts suspended and resumes
    // only inside a gesture that grants activation (a tap grants it on its
    // end, not its start). The test's own calls into the page count as
    // gestures, so the page reports the scene and the audio's state itself
    // and the test only listens.
    await context.addInitScript(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...a) {
          super(...a);
          super.suspend();
        }
        resume() { return navigator.userActivation.isActive ? super.resume() : Promise.resolve(); }
      };
      let last = '';
      setInterval(() => {
        const now = `${window.Module?.skyhopScene?.()} ${window.Module?.SDL2?.audioContext?.state}`;
        if (now !== last) console.log('audio: ' + (last = now));
      }, 50);
    });
    const page = await openPage(context);
    const said = [];
    const heard = (line, timeout) => new Promise((resolve, reject) => {
      if (said.includes(line)) return resolve();
      const t = setTimeout(() => reject(new Error(`never heard "${line}": ${said.join(', ')}`)), timeout);
      page.on('console', (m) => { if (m.text() === line) { clearTimeout(t); resolve(); } });
    });
    page.on('console', (m) => said.push(m.text()));
    await page.goto(server.url);
    await heard('audio: MainMenu suspended', 15000);
    // A tap above the portrait menu, where no control is.
    await page.touchscreen.tap(195, 120);
    await heard('audio: MainMenu running', 3000);
    assert.deepEqual(page.errors, [], 'console errors');
  } finally {
    await strict.close();
  }
});

test('once opened, the game starts with no network', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 450 } });
  const page = await openPage(context);
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                    caches.keys().then((k) => k.length > 0), null, { timeout: 10000 });
  await context.setOffline(true);
  await page.reload();
  await sceneIs(page, 'MainMenu');
  await assertDrawn(page, 'main menu offline');
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

test('the first visit fetches each file once, compressed, and a warm reload fetches nothing', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'skyhop-serve-'));
  const log = join(dir, 'requests.log');
  const own = await startServer(WEB_DIR, ['--log', log]);
  const served = () => readFileSync(log, 'utf8').trim().split('\n').filter(Boolean).map((l) => {
    const [method, path, status, bytes] = l.split(' ');
    return { method, path: path.split('?')[0], status: Number(status), bytes: Number(bytes) };
  });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await openPage(context);
    await page.goto(own.url);
    await sceneIs(page, 'MainMenu');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = served();
    const total = first.reduce((n, r) => n + r.bytes, 0);
    // What the files weigh sent once each, gzipped as the server does.
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(WEB_DIR, 'sw.js'), 'utf8'))[1]);
    const once = files.concat(['sw.js']).map((f) => (f === './' ? 'index.html' : f)).reduce((n, f) => {
      const body = readFileSync(join(WEB_DIR, f));
      return n + (f.endsWith('.png') ? body.length : gzipSync(body, { level: 6 }).length);
    }, 0);
    const bodies = {};
    for (const r of first) if (r.status === 200) bodies[r.path] = (bodies[r.path] || 0) + 1;
    for (const [path, n] of Object.entries(bodies)) assert.equal(n, 1, `${path} was downloaded ${n} times`);
    console.log(`# first visit: ${total} bytes served for ${once} bytes of files (gzipped)`);
    assert.ok(total <= 1.1 * once, `the first visit served ${total} bytes for ${once}`);

    await page.reload();
    await sceneIs(page, 'MainMenu');
    const warm = served().slice(first.length);
    const again = warm.reduce((n, r) => n + r.bytes, 0);
    assert.equal(again, 0, 'a warm reload downloaded ' + JSON.stringify(warm.filter((r) => r.bytes)));
    assert.deepEqual(page.errors, [], 'console errors');
    await context.close();
  } finally {
    own.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the language comes from navigator.languages, switches at once in Options and is kept across a reload', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // The first language with a catalogue wins: Esperanto has none.
  await context.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['eo', 'it-IT', 'de'] });
  });
  const page = await openPage(context);
  const shows = (path, text) => page.waitForFunction(([q, t]) => Module.skyhopUiShownText(q) === t, [path, text],
    { timeout: 10000, polling: 50 }).catch(async () => assert.fail(
      `${path}: wanted "${text}", shows "${await page.evaluate((q) => Module.skyhopUiShownText(q), path)}"`));
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  await shows('Canvas/Play/Text', 'Gioca');
  assert.equal(await uiText(page, 'Canvas/Play/Text'), 'Play', 'the scene keeps its English text');
  await clickUi(page, 'Canvas/Settings');
  await shows('Canvas/SettingsPanel/Title', 'Impostazioni');
  await clickUi(page, 'Canvas/SettingsPanel/Options');
  await page.waitForTimeout(300);
  await clickUi(page, 'Canvas/SettingsPanel/OptionsPanel/Language');
  await shows('Canvas/SettingsPanel/Title', 'Ayarlar');  // the next one, Turkish, at once
  await shows('Canvas/Play/Text', 'Oyna');
  await page.waitForTimeout(500);  // the settings file reaches the page's storage
  await page.reload();
  await sceneIs(page, 'MainMenu');
  await shows('Canvas/Play/Text', 'Oyna');  // the player's choice, not the browser's
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the editor by touch alone: a piece dragged, the view zoomed, pieces from the palette\'s further pages, the level renamed and a sign typed on the page\'s keyboard', async () => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true,
                                             hasTouch: true });
  const page = await openPage(context);
  const tap = async (path) => {
    const at = await uiPoint(page, path);
    assert.ok(at, path + ' is not on screen');
    await assertReachable(page, path, at);
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForTimeout(150);
  };
  const rect = (path) => page.evaluate((q) => window.Module.skyhopUiRect(q), path);
  // Frames run long on a loaded machine: wait for the label rather than a fixed time.
  const says = (path, re, why) => page.waitForFunction(([q, src]) => new RegExp(src).test(Module.skyhopUiText(q)),
    [path, re.source], { timeout: 5000, polling: 50 }).catch(async () => assert.fail(`${why || path}: "${await uiText(page, path)}"`));
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  await tap('Canvas/MakeLevel');
  await sceneIs(page, 'LevelEditor');
  await tap('Canvas/Bar/New');
  // A second piece after the first; one finger drags the first behind it.
  await tap('Canvas/View/Blocks/Block2');
  await tap('Canvas/Palette/Step');
  await says('Canvas/Piece', /^Piece 2: Step/);
  const piece = 'Canvas/View/Blocks/Block2';
  const from = await uiPoint(page, piece);
  const past = await rect('Canvas/View/Blocks/Block3');
  const cdp = await context.newCDPSession(page);
  const finger = (x) => ({ id: 1, x, y: from.y, radiusX: 4, radiusY: 4, force: 1 });
  const end = past.right * 844 + 10;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(from.x)] });
  for (let i = 1; i <= 8; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [finger(from.x + (end - from.x) * i / 8)] });
    await page.waitForTimeout(30);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(200);
  await says('Canvas/Piece', /^Piece 2: Ground/, 'the dragged piece went behind the other');

  const moved = await rect(piece);
  await tap('Canvas/ZoomIn');
  const wider = (moved.right - moved.left) * 1.1;
  await page.waitForFunction(([q, w]) => { const r = Module.skyhopUiRect(q); return r && r.right - r.left > w; },
    [piece, wider], { timeout: 5000, polling: 50 }).catch(() => assert.fail('the view zoomed in'));

  // Rename: the page's own field, typed on the phone's keyboard.
  await tap('Canvas/Rename');
  const entry = page.locator('#entry-text');
  await entry.waitFor({ state: 'visible', timeout: 3000 });
  await entry.fill('Thumb Made');
  await page.locator('#entry-ok').tap();
  await messageStartsWith(page, 'Renamed to "Thumb Made"', 3000);
  assert.match(await uiText(page, 'Canvas/Name'), /^Thumb Made/);
  assert.ok(!(await entry.isVisible()), 'the field closed');
  // The palette's further pages by touch: a lift, a checkpoint, and a sign
  // typed on the page's keyboard.
  await tap('Canvas/Palette/More');
  await tap('Canvas/Palette2/Lift');
  await says('Canvas/Piece', /^Piece 3: Lift/);
  await tap('Canvas/Palette2/More');
  await tap('Canvas/Palette3/Checkpoint');
  await says('Canvas/Piece', /^Piece 4: Checkpoint/);
  await tap('Canvas/Edit/Sign');
  await entry.waitFor({ state: 'visible', timeout: 3000 });
  await entry.fill('Look up!');
  await page.locator('#entry-ok').tap();
  await messageStartsWith(page, 'The sign says "Look up!"', 3000);
  await says('Canvas/Piece', /^Piece 4: Checkpoint: length 6, stars 0, sign/);
  // A field left open goes with the editor.
  await tap('Canvas/Rename');
  await entry.waitFor({ state: 'visible', timeout: 3000 });
  await tap('Canvas/Bar/Menu');
  await sceneIs(page, 'MainMenu');
  await entry.waitFor({ state: 'hidden', timeout: 3000 });
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

test('a gamepad in the menus: the d-pad walks the buttons, A clicks, the shoulders page the level grid', async () => {
  const context = await browser.newContext({ viewport: { width: 480, height: 640 } });
  await addTestPad(context);
  const page = await openPage(context);
  const press = async (button) => {
    await page.evaluate((b) => window.testPad.set(b, true), button);
    await page.waitForTimeout(120);
    await page.evaluate((b) => window.testPad.set(b, false), button);
    await page.waitForTimeout(120);
  };
  const [DOWN, A, RIGHT_SHOULDER] = [13, 0, 5];
  await page.goto(server.url);
  await sceneIs(page, 'MainMenu');
  await page.evaluate(() => window.testPad.plugIn());
  await page.waitForTimeout(300);
  // The first step lands on the top-left button, Settings.
  await press(DOWN);
  await press(A);
  await page.waitForFunction(() => Module.skyhopUiPoint('Canvas/SettingsPanel/Close'), null, { timeout: 10000, polling: 50 });
  // Down the left column of switches to the bottom row's left button, Options.
  for (let i = 0; i < 6; i++) await press(DOWN);
  await press(A);
  await page.waitForFunction(() => Module.skyhopUiPoint('Canvas/SettingsPanel/OptionsPanel/Close'), null,
                             { timeout: 10000, polling: 50 })
    .catch(() => assert.fail('the d-pad did not walk down to Options'));

  await page.goto(server.url + '?args=--scene+LevelSelection');
  await sceneIs(page, 'LevelSelection');
  await page.evaluate(() => window.testPad.plugIn());
  await page.waitForTimeout(300);
  await press(RIGHT_SHOULDER);
  await page.waitForFunction(() => {
    const p = Module.skyhopUiPoint('Canvas/Pager/Content/Page2/Level11');
    return p && p.x > 0 && p.x < 1;
  }, null, { timeout: 5000, polling: 50 }).catch(() => assert.fail('the right shoulder did not turn the page'));
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});
