// The page in headless Chromium: the answers a user reads, the link, the downloads, offline use,
// accessibility (axe-core on every view, a keyboard-only walk), screenshots and timings.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, launch, root, site } from './harness.mjs';

const shots = path.join(root, 'build/web/screenshots');
const axeSource = fs.readFileSync(path.join(root, 'web/node_modules/axe-core/axe.min.js'), 'utf8');
const native = path.join(root, 'build/web/native');
let server, browser;
const figures = {};

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
  fs.writeFileSync(path.join(root, 'build/web/figures.json'), `${JSON.stringify(figures, null, 2)}\n`);
  console.log('# figures', JSON.stringify(figures));
});

// A page with the given fragment, loaded to its first answer (or to its idle state); every
// console error and uncaught exception is collected.
async function open(hash = '', { width = 1600, height = 1000, dark = false } = {}) {
  const page = await browser.context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ colorScheme: dark ? 'dark' : 'light' });
  await page.goto(server.url + hash);
  await page.waitForFunction(() => window.alphaRangeTimes?.coreReady !== undefined);
  return { page, problems };
}

async function seriousViolations(page) {
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 3) }));
  });
  return result.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

const cellText = (page, key, column) =>
  page.locator(`#at-result tr[data-key=${key}] td`).nth(column).textContent();

test('choose water, type 5.3 MeV, read the CSDA range', async () => {
  const { page, problems } = await open();
  await page.fill('#search', 'water');
  await page.selectOption('#File2', 'Water, liquid');
  await page.fill('#Text3', '5.3');
  // 41.05 µm: the published CSDA range of 5.3 MeV helium ions in liquid water.
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '4.105E+01 µm');
  assert.equal(await page.textContent('#Text1'), 'WATER, LIQUID');
  // The units of the energy box read the same energy.
  await page.selectOption('#energy-unit', 'keV');
  await page.fill('#Text3', '5300');
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '4.105E+01 µm');
  await page.selectOption('#energy-unit', 'MeV/u');
  await page.fill('#Text3', String(5.3 / 4.0026));
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '4.105E+01 µm');
  // A refusal is the library's message beside the box, and the page keeps working.
  await page.selectOption('#energy-unit', 'MeV');
  await page.fill('#Text3', '5000');
  assert.match(await page.textContent('#energy-error'), /5000 MeV is outside the table of WATER, LIQUID/);
  await page.fill('#Text3', '5.3 furlongs');
  assert.match(await page.textContent('#energy-error'), /unknown energy unit|is not an energy/);
  // The crosshair reads out the nearest row: at the chart's left edge the first, 0.001 MeV.
  const over = page.locator('#chart .u-over');
  await over.scrollIntoViewIfNeeded();
  const box = await over.boundingBox();
  await page.mouse.move(box.x + 1, box.y + box.height / 2);
  assert.match(await page.textContent('#readout'), /^Row 1: energy 1\.000E-03 MeV, total stopping power /);
  await page.mouse.move(box.x + box.width - 1, box.y + box.height / 2);
  assert.match(await page.textContent('#readout'), /^Row 122: energy 1\.000E\+03 MeV/);
  await page.fill('#range-text', '40um');
  assert.match(await page.textContent('#range-energy'), /^5\.210E\+00 MeV for a CSDA range/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('three layers: the exit energies are those of alpharange-calc through', async () => {
  const { page, problems } = await open('#m=water&e=5.3MeV');
  const layers = [['mylar', '12um'], ['air', '1cm'], ['water', '10um']];
  for (const [i, [m, t]] of layers.entries()) {
    await page.click('#add-layer');
    await page.fill(`#layer-${i}-material`, m);
    await page.fill(`#layer-${i}-thickness`, t);
  }
  const r = spawnSync(path.join(native, 'tools/alpharange-calc'), ['through', '5.3MeV', ...layers.flat(), '--json'],
                      { encoding: 'utf8', env: { ...process.env, ALPHARANGE_TABLES: path.join(native, 'tables') } });
  const expected = JSON.parse(r.stdout);
  const rows = page.locator('#stack-result tbody tr');
  assert.equal(await rows.count(), 3);
  for (const [i, l] of expected.layers.entries()) {
    const out = await rows.nth(i).locator('td').nth(3).textContent();
    assert.ok(Math.abs(Number(out) - l.energy_out_MeV) <= 5e-4 * Math.max(l.energy_out_MeV, 1e-3), `layer ${i + 1}: ${out} vs ${l.energy_out_MeV}`);
  }
  assert.match(await page.textContent('#stack-summary'), /stops in layer 3|leaves the stack/);
  assert.match(await page.textContent('#bragg-caption'), /Peak .* keV\/µm/);
  assert.ok(await page.locator('#bragg canvas').count() > 0);
  assert.match(page.url(), /l=mylar:12um,air:1cm,water:10um/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a shared link restores its view; a bad one is reported beside its boxes', async () => {
  let { page, problems } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm&r=40um&p=projected');
  assert.equal(await page.textContent('#Text1'), 'WATER, LIQUID');
  assert.equal(await page.inputValue('#Text3'), '5.3MeV');
  assert.equal(await page.inputValue('#layer-1-material'), 'air');
  assert.equal(await page.inputValue('#layer-1-thickness'), '3cm');
  assert.equal(await page.inputValue('#range-kind'), 'projected');
  assert.match(await page.textContent('#stack-summary'), /stops in layer 2/);
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '4.105E+01 µm');
  assert.deepEqual(problems, []);
  await page.close();

  // a layer whose material's title holds a comma survives its link
  ({ page, problems } = await open('#m=water&e=5.3MeV&l=mylar:12um,Air%2C%20dry:1cm'));
  assert.equal(await page.inputValue('#layer-1-material'), 'Air, dry');
  assert.equal(await page.inputValue('#layer-1-thickness'), '1cm');
  assert.equal(await page.textContent('#stack-error'), '');
  assert.deepEqual(problems, []);
  await page.close();

  const broken = '#m=watr&e=abc&l=mylar12um&u=furlong&zz=1';
  ({ page, problems } = await open(broken));
  // the broken link stays in the address as it was, to be copied
  assert.equal(await page.evaluate(() => location.hash), broken);
  assert.match(await page.textContent('#material-error'), /no table is called 'watr'/);
  assert.match(await page.textContent('#material-error'), /'zz' is not known/);
  assert.match(await page.textContent('#energy-error'), /furlong/);
  assert.match(await page.textContent('#stack-error'), /MATERIAL:THICKNESS/);
  assert.deepEqual(problems, []);
  // and it keeps working
  await page.selectOption('#File2', 'Water, liquid');
  await page.selectOption('#energy-unit', 'MeV');
  await page.fill('#Text3', '5.3');
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '4.105E+01 µm');
  // the first edit writes the view into the address again
  assert.match(await page.evaluate(() => location.hash), /e=5\.3/);
  await page.close();
});

test('downloads: the table as CSV, the charts as PNG and SVG', async () => {
  const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm');
  const save = async (id) => {
    const [d] = await Promise.all([page.waitForEvent('download'), page.click(id)]);
    return fs.readFileSync(await d.path());
  };
  const csv = (await save('#table-csv')).toString('utf8').trim().split('\n');
  assert.equal(csv[0], '# material: WATER, LIQUID (qec/Water, liquid.qec)');
  assert.match(csv[2], /# units: energy MeV; stopping powers MeV cm2\/g; ranges g\/cm2/);
  assert.equal(csv.filter((l) => /^[0-9]/.test(l)).length, 122);
  // the first row as the table file has it
  const file = fs.readFileSync(path.join(native, 'tables/qec/Water, liquid.qec'), 'utf8').split(/\r?\n/)[10];
  assert.deepEqual(csv[4].split(',').map(Number), file.trim().split(/\s+/).slice(0, 6).map(Number));
  const png = await save('#chart-png');
  assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
  const svg = (await save('#chart-svg')).toString('utf8');
  assert.match(svg, /^<svg [^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.equal(svg.match(/<polyline /g).length, 3);
  assert.match(svg, /WATER, LIQUID/);
  const bragg = (await save('#bragg-csv')).toString('utf8').split('\n');
  assert.match(bragg[1], /depth um; total stopping power keV\/um/);
  assert.equal((await save('#bragg-png')).subarray(1, 4).toString('latin1'), 'PNG');
  assert.match((await save('#bragg-svg')).toString('utf8'), /<polyline /);
  await page.close();
});

test('offline: after the first visit a reload works without the network', async () => {
  const { page } = await open('#m=water&e=5.3MeV');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
  await browser.context.setOffline(true);
  try {
    await page.reload();
    await page.waitForFunction(() => window.alphaRangeTimes?.firstAnswer !== undefined);
    assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '4.105E+01 µm');
  } finally {
    await browser.context.setOffline(false);
  }
  await page.close();
});

test("a user's material: computed, listed, kept, and read like a bundled one", async () => {
  const { page, problems } = await open();
  await page.click('#own summary');
  await page.fill('#own-title', 'My water');
  await page.fill('#own-composition', 'H2O');
  await page.fill('#own-density', '1');
  await page.click('#own-compute');
  assert.equal(await page.textContent('#Text1'), 'MY WATER');
  figures.userMaterialMs = await page.evaluate(() => window.alphaRangeTimes.userMaterial);
  assert.match(await page.textContent('#material-note'), /Bragg sum.*expected error/s);
  await page.fill('#own-density', '-1');
  await page.click('#own-compute');
  assert.match(await page.textContent('#own-error'), /density/);
  await page.reload();
  await page.waitForFunction(() => window.alphaRangeTimes?.coreReady !== undefined);
  assert.ok(await page.locator('#File2 option', { hasText: '(yours)' }).count() >= 1);
  assert.deepEqual(problems, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('accessibility: no serious or critical axe violation in any view; keyboard alone reaches every control', async () => {
  const views = [
    ['empty', '', {}],
    ['results', '#m=water&e=5.3MeV&l=mylar:12um,air:3cm&r=40um', {}],
    ['results dark', '#m=water&e=5.3MeV&l=mylar:12um,air:3cm&r=40um', { dark: true }],
    ['errors', '#m=watr&e=abc&l=mylar12um', {}],
    ['phone', '#m=water&e=5.3MeV&l=mylar:12um,air:3cm', { width: 360, height: 800 }],
    ['phone dark', '#m=water&e=5.3MeV&l=mylar:12um,air:3cm', { width: 360, height: 800, dark: true }],
    ['4K', '#m=water&e=5.3MeV&l=mylar:12um,air:3cm', { width: 3840, height: 2160 }],
  ];
  const report = {};
  for (const [name, hash, opts] of views) {
    const { page } = await open(hash, opts);
    await page.click('#own summary');
    const v = await seriousViolations(page);
    report[name] = v.length;
    assert.deepEqual(v, [], name);
    // no horizontal scrolling of the page itself
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `${name}: the page is ${overflow} px wider than the window`);
    await page.close();
  }
  figures.axeSeriousOrCritical = report;

  const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um');
  await page.click('#own summary');
  const controls = await page.evaluate(() =>
    [...document.querySelectorAll('input, select, button, summary')].filter((e) => e.offsetParent !== null && !e.closest('td')).map((e) => e.id || e.textContent.trim()));
  const reached = new Set();
  await page.evaluate(() => document.activeElement?.blur());
  for (let k = 0; k < 400 && controls.some((c) => !reached.has(c)); ++k) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent.trim()));
  }
  assert.deepEqual(controls.filter((c) => !reached.has(c)), []);
  // and the keyboard alone gives an answer: a material chosen with the arrow keys, an energy typed
  await page.focus('#File2');
  await page.keyboard.press('End');
  await page.focus('#Text3');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('2');
  assert.match(await page.textContent('#Text1'), /\S/);
  assert.match(await cellText(page, 'csda_range_g_cm2', 0), /g\/cm2$/);
  await page.close();
});

test('screenshots at 360 and 1600 px, light and dark', async () => {
  for (const width of [360, 1600]) {
    for (const dark of [false, true]) {
      const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm&r=40um', { width, height: 900, dark });
      await page.waitForTimeout(200);
      await page.screenshot({ path: path.join(shots, `page-${width}-${dark ? 'dark' : 'light'}.png`), fullPage: true });
      await page.close();
    }
  }
});

test('timings', async () => {
  // first load to an answer, with an empty cache (a fresh browser profile)
  const fresh = await launch();
  const page = await fresh.context.newPage();
  await page.goto(`${server.url}#m=water&e=5.3MeV&l=mylar:12um,air:3cm`);
  await page.waitForFunction(() => window.alphaRangeTimes?.firstAnswer !== undefined);
  figures.firstLoadToAnswerMs = Math.round(await page.evaluate(() => window.alphaRangeTimes.firstAnswer));
  await page.waitForLoadState('networkidle');
  figures.firstLoadBytes = await page.evaluate(() =>
    performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .reduce((sum, e) => sum + e.transferSize, 0));
  // a keystroke in the energy box to every value and the Bragg curve updated
  const keystrokes = [];
  for (const text of ['5', '5.', '5.1', '5.12', '5.1', '5.2', '4.9', '6']) {
    await page.fill('#Text3', text);
    keystrokes.push(await page.evaluate(() => window.alphaRangeTimes.lastUpdate));
  }
  keystrokes.sort((a, b) => a - b);
  figures.keystrokeToUpdateMs = { median: keystrokes[4], max: keystrokes.at(-1) };
  const wasmNs = await page.evaluate(async () => {
    const { default: create } = await import('./alpharange.mjs');
    const core = await create({ locateFile: (f) => f });
    const tables = await (await fetch('tables.json')).json();
    for (const [f, t] of tables) core.addBundledTable(f, t);
    return core.columnsAtNanoseconds('water', 1000000);
  });
  const nativeNs = Number(spawnSync(path.join(native, 'web/core/alpharange-columns-timing'),
                                    [path.join(native, 'tables/qec/Water, liquid.qec')], { encoding: 'utf8' }).stdout);
  figures.columnsAtNs = { wasm: wasmNs, native: nativeNs, ratio: Number((wasmNs / nativeNs).toFixed(2)) };
  const wasm = fs.readFileSync(path.join(site, 'alpharange.wasm'));
  figures.moduleBytes = { raw: wasm.length, gzip: zlib.gzipSync(wasm, { level: 9 }).length };
  await fresh.close();
  assert.ok(figures.firstLoadToAnswerMs > 0);
});
