// The numbers of a chart's ticks: never "0" on a log axis, short, and read back as the tick.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tickText, thinned } from '../src/ticks.js';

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

test('a narrow axis keeps every k-th number, the first among them', () => {
  const decades = ['0.001', '', '0.01', '0.1', '1', '10', '100', '1000'];
  assert.deepEqual(thinned(decades, 1000), decades);
  assert.deepEqual(thinned(decades, 100), ['0.001', '', '', '', '', '10', '', '']);
  assert.deepEqual(thinned(decades, 250), ['0.001', '', '', '0.1', '', '10', '', '1000']);
});
