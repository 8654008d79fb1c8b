// Shared by the web tests: the build's paths, a local server, the browser,
// and a PNG reader for telling a drawn frame from a blank one.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The page's test flavour, which has the probes the tests drive it with.
export const WEB_DIR = process.env.SKYHOP_WEB_DIR || join(ROOT, 'build', 'web-test');
// The product page, which must hold none of them.
export const PRODUCT_DIR = join(ROOT, 'build', 'web');

// Serves WEB_DIR on 127.0.0.1 with the project's own server (`extra`: more
// of its arguments); resolves to { url, close }.
export function startServer(dir = WEB_DIR, extra = []) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [join(ROOT, 'scripts', 'web', 'serve.py'), dir, '--port', '0', ...extra],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    p.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/serving (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve({ url: m[1], close: () => p.kill() });
    });
    p.on('exit', (code) => reject(new Error('the server stopped (' + code + '): ' + text)));
  });
}

// Debian's Chromium (the real binary behind /usr/bin/chromium), or CHROMIUM.
export function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/lib/chromium/chromium'])
    if (p && existsSync(p)) return p;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium found: install Debian\'s chromium or set CHROMIUM');
  }
}

export const CHROMIUM_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

// Decodes an 8-bit RGB(A) PNG (what screenshots are) and counts its colours.
export function pngColours(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6)) throw new Error('unexpected PNG format');
      channels = data[9] === 6 ? 4 : 3;
    } else if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const img = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? img[y * stride + x - channels] : 0;
      const b = y > 0 ? img[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? img[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      img[y * stride + x] = v & 255;
    }
  }
  const colours = new Set();
  for (let i = 0; i < img.length; i += channels) colours.add((img[i] << 16) | (img[i + 1] << 8) | img[i + 2]);
  return colours.size;
}

// A standard gamepad the page's gamepad interface reports: window.testPad
// .plugIn() connects it, .set(button, down) presses or lets go of a button
// (standard numbering: 0 south, 5 right shoulder, 13 d-pad down).
export function addTestPad(context) {
  return context.addInitScript(() => {
    const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    navigator.getGamepads = () => [pad];
    window.testPad = {
      plugIn() {
        const e = new Event('gamepadconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      },
      set(button, down) {
        pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp++;
      },
    };
  });
}
