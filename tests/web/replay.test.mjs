// The wasm build under node replays every level's solution and must print
// what the native binary prints: the scene lines (with their frame numbers),
// the stored progress and the state hash at the end, at several frame rates.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { ROOT, WEB_DIR } from './support.mjs';

const run = promisify(execFile);
const NATIVE = process.env.SKYHOP_NATIVE || join(ROOT, 'build', 'release', 'skyhop');
const WASM = join(WEB_DIR, 'skyhop.js');
const JOBS = Math.max(1, Number(process.env.JOBS) || 2);

async function both(args, dir, tag) {
  // Each side gets a fresh store; the wasm one reaches the host's files through /host.
  const native = await run(NATIVE, [...args, '--store', join(dir, tag + '-native.db')], { maxBuffer: 1 << 24 });
  const wasm = await run('node', ['--no-experimental-fetch', WASM, ...args.map((a) => a.startsWith('/') ? '/host' + a : a),
    '--store', '/host' + join(dir, tag + '-wasm.db')], { cwd: WEB_DIR, maxBuffer: 1 << 24 });
  return { native: native.stdout, wasm: wasm.stdout };
}

test('every level solution replays the same in wasm as natively', { concurrency: JOBS }, async (t) => {
  assert.ok(existsSync(NATIVE), NATIVE + ': build the release preset first (or set SKYHOP_NATIVE)');
  assert.ok(existsSync(WASM), WASM + ': build the web preset first');
  const levels = [];
  for (let n = 1; n <= 30; n++) {
    const level = String(n).padStart(2, '0');
    levels.push(t.test('Level' + level, async () => {
      const dir = mkdtempSync(join(tmpdir(), 'skyhop-replay-'));
      try {
        const script = join(ROOT, 'assets', 'levels', 'solutions', `level_${level}.txt`);
        // Other frame rates must agree too, whatever their outcome.
        for (const fps of [60, 30, 144]) {
          const out = await both(['--headless', '--trace', '--seed', '7', '--fps', String(fps), '--scene', 'Level' + level,
            '--input', script, '--until-scene', 'WinScene', '--frames', String(fps * 200), '--print-store'], dir, fps);
          if (fps === 60) assert.match(out.native, /^scene WinScene /m, 'the solution wins natively');
          assert.equal(out.wasm, out.native, `at ${fps} fps`);
        }
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    }));
  }
  await Promise.all(levels);
});

test('the command line reads numbers as strictly as natively', async () => {
  // Float parsing in the browser build rests on its own from_chars.
  const cases = [['--fps', '60'], ['--fps', '29.5'], ['--fps', ' 60'], ['--fps', '+60'], ['--fps', '0x3C'],
    ['--fps', '60abc'], ['--fps', '1e400'], ['--fps', 'nan'], ['--fps', '-'], ['--frames', '-1'], ['--seed', '18446744073709551616']];
  const dir = mkdtempSync(join(tmpdir(), 'skyhop-args-'));
  try {
    for (const [flag, value] of cases) {
      const args = ['--headless', flag, value, '--frames', '1', '--scene', 'Level01'];
      const outcome = async (cmd, argv, opts) => {
        try {
          const r = await run(cmd, argv, opts);
          return { status: 0, out: r.stdout, err: r.stderr };
        } catch (e) {
          return { status: e.code, out: e.stdout, err: e.stderr };
        }
      };
      const native = await outcome(NATIVE, [...args, '--store', join(dir, 'n.db')]);
      const wasm = await outcome('node', ['--no-experimental-fetch', WASM, ...args, '--store', '/host' + join(dir, 'w.db')],
        { cwd: WEB_DIR });
      assert.deepEqual(wasm, native, `${flag} '${value}'`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
