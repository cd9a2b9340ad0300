// A saved picture's format follows its name's suffix; a name without a picture suffix gets ".png".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pictureName } from '../src/download.js';

test('the format of a picture follows its suffix, or .png is added', () => {
  const cases = [
    ['curve.png', 'curve.png', 'image/png'],
    ['curve.SVG', 'curve.SVG', 'image/svg+xml'],
    ['curve.jpg', 'curve.jpg', 'image/jpeg'],
    ['curve.jpeg', 'curve.jpeg', 'image/jpeg'],
    ['WATER, LIQUID', 'WATER, LIQUID.png', 'image/png'],
    ['curve.csv', 'curve.csv.png', 'image/png'],
  ];
  for (const [asked, name, type] of cases) assert.deepEqual(pictureName(asked), { name, type }, asked);
});
