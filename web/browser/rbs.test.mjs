// The backscattering spectrum's section in headless Chromium: it simulates on every edit, and its
// CSV is alpharange-rbs simulate --csv byte for byte; a bad entry gives the core's message and
// keeps the last spectrum; a measured file overlays with its residuals; light, dark, 360 and 1600
// px are readable without scrolling the page sideways, with no serious axe violation; the time of
// a keystroke's simulation.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { suite, shots, native, axeSource } from './harness.mjs';

const run = suite('figures-rbs.json');
const { figures } = run;

async function open({ width = 1600, height = 1000, dark = false } = {}) {
  const page = await run.browser.context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ colorScheme: dark ? 'dark' : 'light' });
  await page.goto(run.server.url);
  await page.waitForFunction(() => window.alphaRangeTimes?.rbsUpdate !== undefined);
  return { page, problems };
}

function command(args) {
  const r = spawnSync(path.join(native, 'tools/alpharange-rbs'), ['simulate', ...args], {
    encoding: 'utf8', maxBuffer: 1 << 28,
    env: { ...process.env, ALPHARANGE_TABLES: path.join(native, 'tables'), GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' },
  });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

async function csvOf(page) {
  const [d] = await Promise.all([page.waitForEvent('download'), page.click('#rbs-csv')]);
  return fs.readFileSync(await d.path(), 'utf8');
}

const legend = (page) => page.locator('#rbs-chart .u-legend .u-label').allTextContents();

async function chartBox(page) {
  const over = page.locator('#rbs-chart .u-over');
  await over.scrollIntoViewIfNeeded();
  return over.boundingBox();
}

test("the spectrum of the sample as typed, on every edit, is the command's", async () => {
  const { page, problems } = await open();
  // the first layers: 100 nm of gold on silicon; gold's edge at K E0, K of eq. (1) by hand
  const m1 = 4.001506179, m2 = 196.96657, t = (170 * Math.PI) / 180;
  const k = ((Math.sqrt(m2 * m2 - (m1 * Math.sin(t)) ** 2) + m1 * Math.cos(t)) / (m1 + m2)) ** 2;
  const au = page.locator('#rbs-edges tbody tr').first().locator('td');
  assert.equal(await au.nth(0).textContent(), 'Au-197');
  assert.ok(Math.abs(Number(await au.nth(3).getAttribute('title')) - 2000 * k) < 0.05);
  assert.deepEqual(await legend(page), ['Channel', 'Total', 'Au', 'Si']);
  assert.match(await page.getAttribute('#rbs-chart', 'aria-label'), /signals begin: Au-197 at channel 922\.5, Si-28 at/);
  assert.equal(await csvOf(page), command(['gold', '100nm', 'silicon', 'substrate', '--csv']));

  // a third layer above the substrate, and a setup changed box by box
  await page.click('#rbs-add-layer');
  await page.fill('#rbs-layer-1-material', 'copper');
  await page.fill('#rbs-layer-1-thickness', '600tfu');
  await page.fill('#rbs-layer-0-thickness', '20nm');
  await page.fill('#rbs-energy', '2.2MeV');
  await page.fill('#rbs-theta', '165');
  await page.selectOption('#rbs-geometry', 'cornell');
  await page.fill('#rbs-alpha', '30');
  await page.fill('#rbs-resolution', '18');
  await page.uncheck('#rbs-straggling');
  assert.equal(await page.textContent('#rbs-error'), '');
  assert.deepEqual(await legend(page), ['Channel', 'Total', 'Au', 'Cu', 'Si']);
  assert.equal(await csvOf(page), command(['gold', '20nm', 'copper', '600tfu', 'silicon', 'substrate', '--energy', '2.2MeV',
    '--theta', '165', '--geometry', 'cornell', '--alpha', '30', '--resolution', '18', '--no-straggling', '--csv']));

  // a layer of a formula at a density, and the readout under the cursor
  await page.fill('#rbs-layer-1-material', 'HfO2');
  await page.fill('#rbs-layer-1-density', '9.68');
  await page.fill('#rbs-layer-1-thickness', '10nm');
  assert.equal(await page.textContent('#rbs-error'), '');
  assert.deepEqual(await legend(page), ['Channel', 'Total', 'Au', 'O', 'Hf', 'Si']);
  // hafnium has no table of its own: the core's note says so, with the estimate's expected error
  assert.match(await page.textContent('#rbs-notes'), /Note: layer 2 \(HfO2@9\.68\): Hf has no table of its own; .*expected error/);
  const box = await chartBox(page);
  await page.mouse.move(box.x + 1, box.y + box.height / 2);
  assert.match(await page.textContent('#rbs-readout'), /^Channel 0: 0\.000 to 2\.000 keV, simulated 0\.000 counts\.$/);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a bad entry gives the core's message beside the section and keeps the last spectrum", async () => {
  const { page, problems } = await open();
  const before = await csvOf(page);
  for (const [box, text, message] of [
    ['#rbs-theta', '80', /^a backscattering angle lies above 90 and below 180 degrees \(the last spectrum is shown\)$/],
    ['#rbs-theta', '17O', /^Scattering angle θ \(degrees\): '17O': give a number/],
    ['#rbs-energy', '5000', /^layer 1 \(gold\): 5000 MeV is outside the table of GOLD/],
    ['#rbs-offset', '-10', /^the calibration maps channel 0 to a negative energy/],
    ['#rbs-layer-0-thickness', '10 furlong', /^layer 1: '10 furlong': unknown thickness unit 'furlong'/],
    ['#rbs-layer-0-material', 'unobtainium', /^layer 1 \(unobtainium\): no table is called 'unobtainium'/],
  ]) {
    const was = await page.inputValue(box);
    await page.fill(box, text);
    assert.match(await page.textContent('#rbs-error'), message, `${box} ${text}`);
    assert.ok(await page.locator('#rbs-chart canvas').count() > 0, `${box} ${text}: the chart stays`);
    await page.fill(box, was);
    assert.equal(await page.textContent('#rbs-error'), '', `${box} back to ${was}`);
  }
  assert.equal(await page.getAttribute('#rbs-theta', 'aria-invalid'), null);
  await page.fill('#rbs-theta', 'x');
  assert.equal(await page.getAttribute('#rbs-theta', 'aria-invalid'), 'true');
  await page.fill('#rbs-theta', '170');
  assert.equal(await csvOf(page), before);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a measured file overlays with its residuals; a bad one is refused and the overlay kept', async () => {
  const { page, problems } = await open();
  // a measured spectrum: the simulated one rounded, on 1024 channels of CHANNEL,COUNT
  const total = command(['gold', '100nm', 'silicon', 'substrate', '--csv']).trim().split('\n')
    .filter((l) => /^[0-9]/.test(l)).map((l) => Math.round(Number(l.split(',')[3])));
  const text = `# channel, counts\n${total.map((n, c) => `${c},${n}`).join('\n')}\n`;
  await page.setInputFiles('#rbs-measured', { name: 'au-on-si.txt', mimeType: 'text/plain', buffer: Buffer.from(text) });
  await page.waitForSelector('#rbs-residuals:not([hidden]) canvas');
  assert.deepEqual(await legend(page), ['Channel', 'Total', 'Au', 'Si', 'Measured']);
  assert.equal(await page.textContent('#rbs-measured-note'), 'au-on-si.txt: 1024 channels.');
  // the readout at the gold peak: the measured count and its residual, (n - y) / sqrt(y)
  const box = await chartBox(page);
  await page.mouse.move(box.x + box.width * (900.5 / 1023), box.y + box.height / 2);
  const readout = await page.textContent('#rbs-readout');
  const [, channel, measured] = readout.match(/^Channel (\d+): .* measured (\d+), residual /) ?? [];
  assert.equal(Number(measured), total[Number(channel)], readout);
  // a file with text in it: the reader's message with the file's name; the overlay stays
  await page.setInputFiles('#rbs-measured', { name: 'bad.txt', mimeType: 'text/plain', buffer: Buffer.from('1\n2\nx\n') });
  await page.waitForFunction(() => document.getElementById('rbs-measured-error').textContent !== '');
  assert.equal(await page.textContent('#rbs-measured-error'), "bad.txt: line 3: 'x': not a number");
  assert.ok(await page.locator('#rbs-residuals canvas').count() > 0);
  await page.click('#rbs-measured-clear');
  assert.equal(await page.isHidden('#rbs-residuals'), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('light and dark at 360 and 1600 px: readable, no sideways scroll, no serious axe violation', async () => {
  const counts = Array.from({ length: 1024 }, (_, c) => Math.round(400 * Math.exp(-(((c - 900) / 20) ** 2))));
  for (const width of [360, 1600]) {
    for (const dark of [false, true]) {
      const name = `rbs-${width}-${dark ? 'dark' : 'light'}`;
      const { page, problems } = await open({ width, height: 900, dark });
      await page.setInputFiles('#rbs-measured', { name: 'm.txt', mimeType: 'text/plain', buffer: Buffer.from(counts.join('\n')) });
      await page.waitForSelector('#rbs-residuals:not([hidden]) canvas');
      await page.fill('#rbs-layer-0-thickness', '10 furlong'); // an error shown too
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `${name}: the page is ${overflow} px wider than the window`);
      const chart = await page.locator('#rbs-chart').boundingBox();
      assert.ok(chart.width <= width, `${name}: the chart is ${chart.width} px wide`);
      await page.addScriptTag({ content: axeSource });
      const violations = await page.evaluate(async () => {
        const r = await window.axe.run(document.getElementById('rbs'), { resultTypes: ['violations'] });
        return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
          .map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 3) }));
      });
      assert.deepEqual(violations, [], name);
      await page.locator('#rbs').screenshot({ path: path.join(shots, `${name}.png`) });
      assert.deepEqual(problems, [], name);
      await page.close();
    }
  }
});

test('timings: a keystroke in a layer of three on a substrate, 1024 channels', async () => {
  const { page } = await open();
  await page.fill('#rbs-layer-0-thickness', '20nm');
  for (const [i, m, t] of [[1, 'copper', '50nm'], [2, 'titanium', '30nm']]) {
    await page.click('#rbs-add-layer');
    await page.fill(`#rbs-layer-${i}-material`, m);
    await page.fill(`#rbs-layer-${i}-thickness`, t);
  }
  assert.equal(await page.textContent('#rbs-error'), '');
  assert.equal(await page.locator('#rbs-layer-rows > div').count(), 4);
  const simulate = [], update = [];
  for (const text of ['20', '21', '22', '23', '24', '25', '26', '27', '28', '29', '30']) {
    await page.fill('#rbs-layer-1-thickness', `${text}nm`);
    const t = await page.evaluate(() => [window.alphaRangeTimes.rbsSimulate, window.alphaRangeTimes.rbsUpdate]);
    simulate.push(t[0]);
    update.push(t[1]);
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  figures.rbsKeystrokeMs = { simulateMedian: median(simulate), simulateMax: Math.max(...simulate),
                             updateMedian: median(update), updateMax: Math.max(...update) };
  assert.ok(median(simulate) > 0);
  await page.close();
});
