// The browser build against the real game server on loopback (PostgreSQL
// started by scripts/server.sh): nothing is sent before the player turns
// online play on; a level's solution played in the page is sent from the
// wasm build, across origins, and the server's native replay verifies it
// to the time the page showed; a win made while the server is out of reach
// waits in the browser's store across a reload; the level select's board
// races any line, picked by touch, mouse, keys or a pad (one the page's
// gamepad interface reports); the Community page changes nothing offline,
// and online lists, opens, likes once and plays a shared level to a win
// the server verifies.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, chmodSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, chromiumPath, CHROMIUM_ARGS, ROOT, WEB_DIR, addTestPad } from './support.mjs';

const BUILD = process.env.SKYHOP_NATIVE_BUILD || join(ROOT, 'build', 'release');
const STORE = '/home/web_user/.local/share/skyhop';
const SOLUTION = '/assets/levels/solutions/level_01.txt';
// The solution ends before the level does: the run keeps going afterwards.
const PLAY_LEVEL_1 = `?args=--scene+1+--input+${SOLUTION}+--frames+200000`;

let page_server, browser, tmp, db, api;

function startApi(database, origin) {
  return new Promise((resolve, reject) => {
    const p = spawn(join(BUILD, 'skyhop-server'), [], {
      env: { ...process.env, SKYHOP_DATABASE: database, PORT: '0', SKYHOP_WORKERS: '2', SKYHOP_ALLOW_ORIGINS: origin,
             SKYHOP_IP_BURST: '100000', SKYHOP_IP_PER_SECOND: '100000', SKYHOP_SIGNUP_BURST: '1000' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let text = '';
    p.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/(http:\/\/127\.0\.0\.1:\d+) content (\w+)/);
      if (m) resolve({ url: m[1], content: m[2], close: () => p.kill() });
    });
    p.on('exit', (code) => reject(new Error('skyhop-server stopped (' + code + '): ' + text)));
  });
}

async function call(path, init) {
  const r = await fetch(api.url + path, init);
  return { status: r.status, body: await r.json() };
}

before(async () => {
  tmp = mkdtempSync(join(tmpdir(), 'skyhop-online-web-'));
  chmodSync(tmp, 0o755);  // the cluster's owner must reach its folder
  db = join(tmp, 'db');
  const database = execFileSync('sh', [join(ROOT, 'scripts', 'server.sh'), '--db-only', db], { encoding: 'utf8' }).trim();
  // The page names the server in its "skyhop-server" meta tag, as a host's
  // copy would (tools/skyhop_gen/web_page.py with SKYHOP_SERVER); the page's own
  // origin is the only one the server lets call, so it is known first.
  const site = join(tmp, 'site');
  cpSync(WEB_DIR, site, { recursive: true });
  page_server = await startServer(site);
  api = await startApi(database, new URL(page_server.url).origin);
  const index = join(site, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<meta name="skyhop-server" content="">',
    `<meta name="skyhop-server" content="${api.url}">`));
  browser = await chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
});
after(async () => {
  await browser?.close();
  page_server?.close();
  api?.close();
  if (db) execFileSync('sh', [join(ROOT, 'scripts', 'server.sh'), '--stop', db]);
  if (tmp) rmSync(tmp, { recursive: true, force: true });
});

// A context for the page; every request it makes to the game's server is kept.
async function onlineContext(options = {}) {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, serviceWorkers: 'block', ...options });
  context.sent = [];
  context.on('request', (r) => { if (r.url().startsWith(api.url)) context.sent.push(r); });
  return context;
}

async function openPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.logs = [];
  page.on('console', (m) => {
    page.logs.push(m.text());
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

const sceneIs = (page, name, timeout = 120000) =>
  page.waitForFunction((n) => window.Module?.skyhopScene?.() === n, name, { timeout, polling: 100 });
const shown = (page, path, timeout = 60000) =>
  page.waitForFunction((p) => !!window.Module?.skyhopUiPoint?.(p), path, { timeout, polling: 100 });
const storeValue = async (page, key) =>
  (await page.evaluate(() => Module.skyhopStoreLines())).split('\n').find((l) => l.startsWith(key + '='))?.split('=')[1];
const queued = (page) => page.evaluate((dir) => {
  const folder = dir + '/online';
  return FS.analyzePath(folder).exists ? FS.readdir(folder).filter((n) => n.startsWith('queued-')) : [];
}, STORE);
// Everything written so far has reached IndexedDB.
async function synced(page) {
  const before = await page.evaluate(() => Module.skyhopSyncs);
  await page.evaluate(() => Module.skyhopStoreFlush());
  await page.waitForFunction((n) => Module.skyhopSyncs > n, before, { timeout: 20000 });
}

async function uiAt(page, path) {
  const p = await page.evaluate((q) => window.Module.skyhopUiPoint(q), path);
  assert.ok(p, path + ' is not on screen');
  const v = page.viewportSize();
  return { x: p.x * v.width, y: p.y * v.height };
}
async function clickUi(page, path) {
  const at = await uiAt(page, path);
  await page.mouse.click(at.x, at.y);
}

// The player turns online play on from level select's board, as a player would.
async function turnOnlineOn(page) {
  await page.goto(page_server.url + '?args=--scene+LevelSelection');
  await shown(page, 'Canvas/Leaderboard');
  await clickUi(page, 'Canvas/Leaderboard');
  await shown(page, 'Canvas/Board/TurnOn');
  await clickUi(page, 'Canvas/Board/TurnOn');
  await page.waitForFunction((dir) => FS.analyzePath(dir + '/online/player.json').exists, STORE, { timeout: 60000 });
  await synced(page);
}

test('online play in the page: off until turned on, a wasm run verified, a win kept while offline', async () => {
  const context = await onlineContext();
  const page = await openPage(context);

  // Off: the level is won and nothing reaches the server, nothing is queued.
  await page.goto(page_server.url + PLAY_LEVEL_1);
  await sceneIs(page, 'WinScene');
  await page.waitForTimeout(500);
  assert.equal(context.sent.length, 0, 'requests before online play was turned on');
  assert.deepEqual(await queued(page), []);

  // The player turns it on from the board; that signs them up.
  await shown(page, 'Canvas/Leaderboard');
  await clickUi(page, 'Canvas/Leaderboard');
  await shown(page, 'Canvas/Board/TurnOn');
  assert.equal(context.sent.length, 0, 'the board asked the server before online play was turned on');
  await clickUi(page, 'Canvas/Board/TurnOn');
  await page.waitForFunction((dir) => FS.analyzePath(dir + '/online/player.json').exists, STORE, { timeout: 60000 });
  await synced(page);
  const me = JSON.parse(await page.evaluate((dir) => FS.readFile(dir + '/online/player.json', { encoding: 'utf8' }), STORE));

  // The choice survives a reload: the next win is sent by the wasm build and
  // verified by the server's replay to the time the page measured.
  const posted = page.waitForResponse((r) => r.url() === api.url + '/v1/runs' && r.request().method() === 'POST',
    { timeout: 120000 });
  await page.goto(page_server.url + PLAY_LEVEL_1);
  await sceneIs(page, 'WinScene');
  const answer = await posted;
  const ms = Number(await storeValue(page, 'LastWinTime'));
  const sent = JSON.parse(answer.request().postData());
  assert.equal(sent.platform, 'web');
  assert.equal(sent.claimedMs, ms);
  const deltas = new Set(sent.recording.split('\n').filter((l) => l.startsWith('# dt ')).join(' ')
    .replace(/# dt /g, ' ').split(/\s+/).filter(Boolean).map((d) => d.replace(/\*\d+$/, '')));
  assert.ok(deltas.size > 3, 'the page\'s frames vary: ' + [...deltas].slice(0, 5));
  const verdict = await answer.json();
  assert.equal(answer.status(), 200, JSON.stringify(verdict));
  assert.deepEqual([verdict.status, verdict.ms], ['verified', ms]);
  const board = await call('/v1/levels/1/leaderboard?limit=100');
  assert.ok(board.body.entries.some((e) => e.player === me.name && e.ms === ms), JSON.stringify(board.body));
  // The win scene shows the world rank once it is in.
  await page.waitForFunction(() => Module.skyhopUiTargets().some((t) => /World #\d+/.test(Module.skyhopUiText(t.path))),
    null, { timeout: 20000 });
  assert.deepEqual(await queued(page), []);

  // Out of reach: the win waits in the browser's store, across a reload.
  await context.route(api.url + '/**', (route) => route.abort('connectionrefused'));
  const refused = page.waitForEvent('requestfailed', { predicate: (r) => r.url() === api.url + '/v1/runs', timeout: 120000 });
  await page.goto(page_server.url + PLAY_LEVEL_1);
  await sceneIs(page, 'WinScene');
  await refused;
  const waiting = await queued(page);
  assert.equal(waiting.length, 1);
  await synced(page);
  // Back in reach: the next start sends it, and it leaves the queue.
  await context.unroute(api.url + '/**');
  const delivered = page.waitForResponse((r) => r.url() === api.url + '/v1/runs' && r.status() === 200,
    { timeout: 120000 });
  await page.goto(page_server.url);
  await sceneIs(page, 'MainMenu');
  await delivered;
  await page.waitForFunction((dir) => !FS.readdir(dir + '/online').some((n) => n.startsWith('queued-')), STORE,
    { timeout: 20000 });
  // The browser reports the refused request itself; nothing else may fail.
  assert.deepEqual(page.errors.filter((e) => !e.includes('ERR_CONNECTION_REFUSED')), [], 'console errors');
  await context.close();
});

test('level select: the board of any level, a line picked by touch, mouse, keys or a pad races that run', async () => {
  // Three rivals on level 1: the solution at a fixed rate, each recording its own.
  const script = readFileSync(join(ROOT, 'assets', 'levels', 'solutions', 'level_01.txt'), 'utf8');
  writeFileSync(join(tmp, 's.json'), '{}');
  const truth = execFileSync(join(BUILD, 'skyhop'), ['--headless', '--settings', join(tmp, 's.json'), '--scene', '1',
    '--input', join(ROOT, 'assets', 'levels', 'solutions', 'level_01.txt'), '--until-scene', 'WinScene', '--frames',
    '36000', '--fps', '60', '--store', join(tmp, 'rival.db'), '--print-store'], { encoding: 'utf8' });
  const claimedMs = Number(truth.split('\n').find((l) => l.startsWith('LastWinTime=')).split('=')[1]);
  for (let i = 0; i < 3; i++) {
    const name = 'Rival' + i + '_' + (Date.now() % 100000);
    const p = await call('/v1/players', { method: 'POST', body: JSON.stringify({ name }) });
    assert.equal(p.status, 201, JSON.stringify(p.body));
    const headers = { Authorization: 'Bearer ' + p.body.token, 'Content-Type': 'application/json' };
    const r = await call('/v1/runs', { method: 'POST', headers, body: JSON.stringify({ level: 1, content: api.content,
      platform: 'native', recording: script + '# ' + name + '\n', fps: 60, claimedMs }) });
    assert.equal(r.status, 200, JSON.stringify(r.body));
  }

  for (const how of ['touch', 'mouse', 'keys', 'pad']) {
    const context = await onlineContext({ hasTouch: how === 'touch' });
    // A standard pad the page's gamepad interface reports, plugged in below.
    if (how === 'pad') await addTestPad(context);
    const page = await openPage(context);
    await page.goto(page_server.url + '?args=--scene+LevelSelection');
    await sceneIs(page, 'LevelSelection');
    await shown(page, 'Canvas/Leaderboard');
    await clickUi(page, 'Canvas/Leaderboard');
    await shown(page, 'Canvas/Board/TurnOn');
    await clickUi(page, 'Canvas/Board/TurnOn');
    // Another level and back: each asks the server for its own board.
    await clickUi(page, 'Canvas/Board/NextLevel');
    await page.waitForFunction(() => Module.skyhopUiText('Canvas/Board/Title') === 'Level 2', null, { timeout: 10000 });
    await clickUi(page, 'Canvas/Board/PrevLevel');
    await shown(page, 'Canvas/Board/Line2');
    // "2  Name  15.56 s": the second line's player is the one to race.
    const line = await page.evaluate(() => Module.skyhopUiText('Canvas/Board/Line1/Text'));
    const rival = line.replace(/^\.\.\.  /, '').split('  ')[1];
    assert.ok(rival, 'the second line names a player: ' + line);
    if (how === 'touch') {
      const at = await uiAt(page, 'Canvas/Board/Line1');
      await page.touchscreen.tap(at.x, at.y);
    } else if (how === 'mouse') {
      await clickUi(page, 'Canvas/Board/Line1');
    } else if (how === 'keys') {
      await page.keyboard.press('ArrowDown');
      await page.waitForTimeout(100);
      await page.keyboard.press('Enter');
    } else {
      // d-pad down, then the south button (A).
      await page.evaluate(() => window.testPad.plugIn());
      await page.waitForTimeout(300);
      for (const button of [13, 0]) {
        await page.evaluate((b) => window.testPad.set(b, true), button);
        await page.waitForTimeout(150);
        await page.evaluate((b) => window.testPad.set(b, false), button);
        await page.waitForTimeout(150);
      }
    }
    await sceneIs(page, 'Level01', 60000);
    const raced = () => page.logs.find((l) => l.includes('ghost: racing '));
    for (let i = 0; i < 100 && !raced(); i++) await page.waitForTimeout(100);
    assert.ok(raced()?.includes('ghost: racing ' + rival + ' ('), how + ': ' + raced());
    assert.deepEqual(page.errors, [], how + ': console errors');
    await context.close();
  }
});

test('community in the page: offline changes nothing; online it lists, opens, likes once and plays to a verified win', async () => {
  // A shared level that holding Right wins at any frame rate: ground only.
  const author = await call('/v1/players', { method: 'POST', body: JSON.stringify({ name: 'Maker' + (Date.now() % 100000) }) });
  assert.equal(author.status, 201, JSON.stringify(author.body));
  const design = { format: 'skyhop-level', version: 1, name: 'Web Walk', theme: 'meadow', timeLimit: 60,
                   pieces: [{ kind: 'ground', size: 6 }, { kind: 'ground', size: 6 }] };
  const level = await call('/v1/levels', { method: 'POST', body: JSON.stringify(design),
    headers: { Authorization: 'Bearer ' + author.body.token, 'Content-Type': 'application/json' } });
  assert.equal(level.status, 201, JSON.stringify(level.body));
  const key = 'shared:' + level.body.id;
  const listed = async () => (await call('/v1/levels?sort=new&page=0')).body.levels.find((l) => l.id === level.body.id);

  const context = await onlineContext();
  const page = await openPage(context);
  const store = () => page.evaluate(() => Module.skyhopStoreLines());

  // Offline: the page says so, and nothing is sent or kept.
  await page.goto(page_server.url + '?args=--scene+Community');
  await sceneIs(page, 'Community');
  await page.waitForFunction(() => Module.skyhopUiText('Canvas/Message') === 'Online play is off (see the settings)',
    null, { timeout: 20000 });
  const before = await store();
  for (const path of ['Canvas/Top', 'Canvas/Next', 'Canvas/Prev', 'Canvas/Newest']) await clickUi(page, path);
  await page.waitForTimeout(300);
  assert.equal(context.sent.length, 0, 'requests while online play is off');
  assert.equal(await store(), before);
  assert.equal(await page.evaluate((dir) => FS.analyzePath(dir + '/online').exists, STORE), false);

  // Turned on from a board, as a player would; then the level's page.
  await turnOnlineOn(page);
  await page.goto(page_server.url + '?args=--scene+Community');
  await shown(page, 'Canvas/List/Row1');
  await page.waitForFunction(() => Module.skyhopUiText('Canvas/List/Row1/Name') === 'Web Walk', null, { timeout: 20000 });
  await page.waitForTimeout(200);  // rows take their places a frame after they show
  await clickUi(page, 'Canvas/List/Row1/Open');
  await shown(page, 'Canvas/Level/Play');
  assert.equal(await page.evaluate(() => Module.skyhopUiText('Canvas/Level/Name')), 'Web Walk');
  assert.equal(await page.evaluate(() => !!Module.skyhopUiPoint('Canvas/Level/Unpublish')), false, 'not the author');

  // Liked twice, counted once.
  for (let i = 0; i < 2; i++) {
    const liked = page.waitForResponse((r) => r.url().endsWith('/like') && r.request().method() === 'POST', { timeout: 30000 });
    await clickUi(page, 'Canvas/Level/Like');
    assert.equal((await (await liked).json()).likes, 1);
  }
  assert.equal((await listed()).likes, 1);

  // Played by holding Right: the win goes back to the page and is verified
  // on the level's own board; the player's progress is untouched.
  const progress = await store();
  const posted = page.waitForResponse((r) => r.url() === api.url + '/v1/runs' && r.request().method() === 'POST',
    { timeout: 120000 });
  await clickUi(page, 'Canvas/Level/Play');
  await page.waitForFunction(() => Module.skyhopScene() !== 'Community', null, { timeout: 60000, polling: 50 });
  await page.keyboard.down('ArrowRight');
  await sceneIs(page, 'Community');
  await page.keyboard.up('ArrowRight');
  const answer = await posted;
  const sent = JSON.parse(answer.request().postData());
  assert.deepEqual([sent.level, sent.platform], [key, 'web']);
  const verdict = await answer.json();
  assert.equal(answer.status(), 200, JSON.stringify(verdict));
  assert.deepEqual([verdict.status, verdict.ms], ['verified', sent.claimedMs]);
  const me = JSON.parse(await page.evaluate((dir) => FS.readFile(dir + '/online/player.json', { encoding: 'utf8' }), STORE));
  const board = await call('/v1/levels/' + key + '/leaderboard?limit=5');
  assert.deepEqual(board.body.entries.map((e) => [e.player, e.ms]), [[me.name, sent.claimedMs]]);
  // The level's page waited for that answer: its board has the player's line.
  await page.waitForFunction(() => Module.skyhopUiText('Canvas/Level/Board/Line0/Text').endsWith('(you)'), null,
    { timeout: 20000 });
  assert.equal(await store(), progress, 'the shared level changed the store');
  assert.deepEqual(page.errors, [], 'console errors');
  await context.close();
});

test('community in the page: a line of a shared level\'s board, picked by touch or a pad, races that run', async () => {
  const signUp = async (prefix) => {
    const name = prefix + (Date.now() % 100000);
    const p = await call('/v1/players', { method: 'POST', body: JSON.stringify({ name }) });
    assert.equal(p.status, 201, JSON.stringify(p.body));
    return { ...p.body, name, headers: { Authorization: 'Bearer ' + p.body.token, 'Content-Type': 'application/json' } };
  };
  const author = await signUp('Racemaker');
  const design = { format: 'skyhop-level', version: 1, name: 'Web Race', theme: 'orchard', timeLimit: 60,
                   pieces: [{ kind: 'ground', size: 8 }, { kind: 'ground', size: 6 }] };
  const level = await call('/v1/levels', { method: 'POST', body: JSON.stringify(design), headers: author.headers });
  assert.equal(level.status, 201, JSON.stringify(level.body));
  const key = 'shared:' + level.body.id;
  // The server's own proof, replayed by a rival: the wrong claim tells the time.
  const script = (await call('/v1/levels/' + level.body.id)).body.proof.script;
  const rival = await signUp('Ghost');
  const run = (ms, note) => call('/v1/runs', { method: 'POST', headers: rival.headers, body: JSON.stringify({
    level: key, content: api.content, platform: 'native', recording: script + note, fps: 60, claimedMs: ms }) });
  const probe = await run(1, '# probe\n');
  const ms = Number(/finishes in (\d+) ms/.exec(probe.body.reason)[1]);
  assert.equal((await run(ms, '# rival\n')).status, 200);

  for (const how of ['touch', 'pad']) {
    const context = await onlineContext({ hasTouch: how === 'touch' });
    if (how === 'pad') await addTestPad(context);
    const page = await openPage(context);
    await turnOnlineOn(page);
    await page.goto(page_server.url + '?args=--scene+Community');
    await page.waitForFunction(() => Module.skyhopUiText('Canvas/List/Row1/Name') === 'Web Race', null, { timeout: 20000 });
    await page.waitForTimeout(200);  // rows take their places a frame after they show
    await clickUi(page, 'Canvas/List/Row1/Open');
    await shown(page, 'Canvas/Level/Board/Line0');
    if (how === 'touch') {
      const at = await uiAt(page, 'Canvas/Level/Board/Line0');
      await page.touchscreen.tap(at.x, at.y);
    } else {
      // The first line is chosen: the south button (A) races it.
      await page.evaluate(() => window.testPad.plugIn());
      await page.waitForTimeout(300);
      await page.evaluate(() => window.testPad.set(0, true));
      await page.waitForTimeout(150);
      await page.evaluate(() => window.testPad.set(0, false));
    }
    const raced = () => page.logs.find((l) => l.includes('ghost: racing '));
    for (let i = 0; i < 200 && !raced(); i++) await page.waitForTimeout(100);
    assert.ok(raced()?.includes('ghost: racing ' + rival.name + ' ('), how + ': ' + raced());
    assert.equal(page.logs.some((l) => l.includes('does not fit')), false, how + ': the ghost fits the level');
    assert.deepEqual(page.errors, [], how + ': console errors');
    await context.close();
  }
});
