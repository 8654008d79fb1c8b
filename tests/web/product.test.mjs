// The product page holds none of the tests' probes; its test flavour does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { PRODUCT_DIR, WEB_DIR } from './support.mjs';

const PROBES = ['skyhop_ui_point', 'skyhop_ui_rect', 'skyhop_ui_text', 'skyhop_ui_targets', 'skyhop_object_position',
  'skyhopUiPoint', 'skyhopUiRect', 'SKYHOP_CRASH_IN_FILE_WRITE', 'SKYHOP_STORE_WRITE_FD'];

test('only the test flavour of the page holds the test probes', () => {
  for (const file of ['skyhop.js', 'skyhop.wasm']) {
    const product = readFileSync(join(PRODUCT_DIR, file)).toString('latin1');
    const hooked = readFileSync(join(WEB_DIR, file)).toString('latin1');
    for (const probe of PROBES) assert.ok(!product.includes(probe), `${probe} is in the product's ${file}`);
    assert.ok(hooked.includes('skyhop_ui_point'), `the test flavour's ${file} lacks its probes`);
  }
});
