// The numbers of a chart's ticks: never "0" on a log axis, short, and read back as the tick.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tickText } from '../src/ticks.js';

test('every decade from 1e-12 to 1e12 and its 2 and 5 read back, never as 0', () => {
  for (let k = -12; k <= 12; ++k) {
    for (const m of [1, 2, 5]) {
      const v = Number(`${m}e${k}`);
      const text = tickText(v);
      assert.notEqual(text, '0', String(v));
      assert.equal(Number(text), v, text);
      assert.ok(text.length <= 6, text);
    }
  }
  assert.deepEqual([0, 2.5e-4, 0.25, 1000, 1e5].map(tickText), ['0', '2.5e-4', '0.25', '1000', '1e5']);
});
