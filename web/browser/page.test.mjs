// The page in headless Chromium: the answers a user reads, the link, the downloads, offline use,
// accessibility (axe-core on every view, a keyboard-only walk), screenshots and timings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, launch, site, suite, shots, native, axeSource } from './harness.mjs';

const run = suite('figures.json');
const { figures } = run;

// A page with the given fragment, loaded to its first answer (or to its idle state); every
// console error and uncaught exception is collected.
async function open(hash = '', { width = 1600, height = 1000, dark = false } = {}) {
  const page = await run.browser.context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ colorScheme: dark ? 'dark' : 'light' });
  await page.goto(run.server.url + hash);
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

// The file a click on selector downloads: its suggested name and its bytes.
async function saved(page, selector) {
  const [d] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: d.suggestedFilename(), data: fs.readFileSync(await d.path()) };
}

const cellText = (page, key, column) =>
  page.locator(`#at-result tr[data-key=${key}] td`).nth(column).textContent();

test('choose water, type 5.3 MeV, read the CSDA range', async () => {
  const { page, problems } = await open();
  await page.fill('#search', 'water');
  await page.selectOption('#File2', 'Water, liquid');
  await page.fill('#Text3', '5.3');
  // 41.05 µm: the published CSDA range of 5.3 MeV helium ions in liquid water.
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '41.05 µm');
  assert.equal(await page.textContent('#Text1'), 'WATER, LIQUID');
  // The units of the energy box read the same energy.
  await page.selectOption('#energy-unit', 'keV');
  await page.fill('#Text3', '5300');
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '41.05 µm');
  await page.selectOption('#energy-unit', 'MeV/u');
  await page.fill('#Text3', String(5.3 / 4.0026));
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '41.05 µm');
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
  assert.match(await page.textContent('#readout'), /^Row 1: energy 0\.001000 MeV, total stopping power \d/);
  await page.mouse.move(box.x + box.width - 1, box.y + box.height / 2);
  assert.match(await page.textContent('#readout'), /^Row 122: energy 1000 MeV/);
  await page.fill('#range-text', '40um');
  assert.match(await page.textContent('#range-energy'), /^5\.210 MeV for a CSDA range of 0\.004000 g\/cm²$/);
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
    const out = await rows.nth(i).locator('td').nth(4).textContent();
    assert.ok(Math.abs(Number(out) - l.energy_out_MeV) <= 5e-4 * Math.max(l.energy_out_MeV, 1e-3), `layer ${i + 1}: ${out} vs ${l.energy_out_MeV}`);
  }
  assert.match(await page.textContent('#stack-notes'), /^The ion (stops .* from the front of layer 3|leaves the stack with [0-9.]+ MeV, sigma [0-9.]+ MeV \(FWHM [0-9.]+ MeV\))\./);
  assert.match(await page.textContent('#bragg-caption'), /Peak .* at /);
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
  assert.match(await page.textContent('#stack-notes'), /^The ion stops 2\.469 cm ± 0\.03143 cm from the front of layer 2\./);
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '41.05 µm');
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
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '41.05 µm');
  // the first edit writes the view into the address again
  assert.match(await page.evaluate(() => location.hash), /e=5\.3/);
  await page.close();
});

test('numbers and notes as the command writes them; messages in the words of the box', async () => {
  const { page, problems } = await open('#m=gold&e=5MeV');
  // a heavy target: the range straggling leaves out its lowest energies, and says so
  assert.match(await page.textContent('#at-notes'), /^Range straggling: one standard deviation .*The range straggling of GOLD leaves out the part of the variance below the table's first energy/);
  assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '9.073 µm');
  assert.equal(await cellText(page, 'range_straggling_g_cm2', 1), '76.65 nm');
  // the energy box reports what was typed, never the unit beside it
  await page.fill('#Text3', '5.3e');
  assert.equal(await page.textContent('#energy-error'), "'5.3e': unknown energy unit 'e'; known: eV, keV, MeV, GeV, MeV/u");
  await page.selectOption('#energy-unit', 'keV');
  await page.fill('#Text3', '-5');
  assert.equal(await page.textContent('#energy-error'), "'-5': an energy must be above 0");
  await page.fill('#Text3', '5000');
  assert.equal(await cellText(page, 'energy_MeV', 1), '5.000 MeV');
  // a thin layer, the spread of the exit energy and its FWHM, as the command's notes say them
  await page.selectOption('#energy-unit', 'MeV');
  await page.fill('#Text3', '100');
  await page.click('#add-layer');
  await page.fill('#layer-0-material', 'water');
  await page.fill('#layer-0-thickness', '10um');
  const notes = await page.locator('#stack-notes li').allTextContents();
  assert.deepEqual(notes.slice(0, 2), [
    'The ion leaves the stack with 99.91 MeV, sigma 0.01892 MeV (FWHM 0.04456 MeV).',
    "Layer 1: the spread is outside the Gaussian's range: a thin layer (Vavilov kappa 0.12, below 10), where the energy loss has a long tail to large losses and a narrower peak than the Gaussian.",
  ]);
  const cells = await page.locator('#stack-result tbody tr').first().locator('td').allTextContents();
  assert.deepEqual(cells, ['1', 'WATER, LIQUID', '10.00 µm', '100.0', '99.91', '0.01892', '0.04456', '0.08653', '']);
  // the density box in its own words: a unit typed there is refused as a density, never read as a file
  await page.click('#add-layer');
  await page.fill('#layer-1-material', 'air');
  await page.fill('#layer-1-thickness', '3cm');
  await page.fill('#layer-1-density', '0.0009 g/cm3');
  assert.equal(await page.textContent('#stack-error'), "layer 2: density '0.0009 g/cm3': give the density in g/cm3, a number above 0");
  await page.fill('#layer-1-density', '0.0009');
  assert.equal(await page.textContent('#stack-error'), '');
  assert.match(page.url(), /l=water:10um,air@0\.0009:3cm/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a Bragg curve through a foil and a gas: mass thickness, and the peak where the ion stops', async () => {
  const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm');
  const caption = await page.textContent('#bragg-caption');
  assert.match(caption, /depth as mass thickness/);
  // 12 µm of Mylar (1.4 g/cm3) is 1.68 mg/cm2: the peak named lies behind it, in the air
  const [, peak, at] = /Peak (\d+) MeV cm²\/g at ([0-9.]+) mg\/cm²/.exec(caption);
  assert.ok(Number(at) > 1.68 && Number(peak) > 1500, caption);
  // layers of one density keep depth in length, in a unit that keeps the numbers short
  await page.fill('#layer-0-material', 'air');
  await page.fill('#layer-0-thickness', '1cm');
  assert.match(await page.textContent('#bragg-caption'), /^Peak [0-9.]+ keV\/µm at 3\d\.\d+ mm \(dot\)\. Stops at 39\.\d+ mm/);
  await page.close();
});

test("the stack's columns without a sideways scroll from 768 to 1920 px; on paper every row and whole charts", async () => {
  for (const width of [768, 1366, 1920]) {
    const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,Air%2C%20dry:1cm,water:10um', { width, height: 900 });
    const { scroll, client } = await page.evaluate(() => {
      const s = document.querySelector('#stack-result').closest('.scroll');
      return { scroll: s.scrollWidth, client: s.clientWidth };
    });
    assert.ok(scroll <= client, `${width} px: the stack's table is ${scroll} px wide in ${client} px`);
    await page.close();
  }
  const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm', { width: 1366 });
  // the charts as drawn for the screen, on paper of 720 px
  await page.emulateMedia({ media: 'print' });
  await page.setViewportSize({ width: 720, height: 1000 });
  const printed = await page.evaluate(() => {
    const rows = document.querySelector('#List1').closest('.scroll');
    const visible = [...document.querySelectorAll('#List1 tbody tr')].filter((tr) => tr.getBoundingClientRect().bottom <= rows.getBoundingClientRect().bottom + 0.5).length;
    const charts = [...document.querySelectorAll('.chart canvas')].map((c) => [c.getBoundingClientRect().left, c.getBoundingClientRect().right]);
    return { visible, charts, width: document.documentElement.clientWidth, buttons: [...document.querySelectorAll('.downloads')].filter((b) => b.offsetParent).length };
  });
  assert.equal(printed.visible, 122);
  // every chart whole, across most of the paper's width
  assert.ok(printed.charts.length >= 3 && printed.charts.every(([l, r]) => l >= 0 && r <= printed.width && r - l > 0.8 * printed.width),
            JSON.stringify(printed));
  assert.equal(printed.buttons, 0);
  await page.pdf({ path: path.join(shots, 'page-print.pdf') });
  await page.close();
});

// The command's JSON of every column at energies.
function calcJson(args) {
  const r = spawnSync(path.join(native, 'tools/alpharange-calc'), [...args, '--json'],
                      { encoding: 'utf8', env: { ...process.env, ALPHARANGE_TABLES: path.join(native, 'tables') } });
  return JSON.parse(r.stdout);
}

test('compare: materials and quantities on one chart, in the units chosen, its values those of the command', async () => {
  const { page, problems } = await open('#m=water&e=5.3MeV');
  const download = (id) => saved(page, id);
  await page.fill('#compare-material', 'mylar');
  await page.click('#compare-add');
  await page.check('#compare-projected');
  await page.selectOption('#compare-stopping-unit', 'keV/um');
  await page.selectOption('#compare-range-unit', 'um');
  assert.match(await page.textContent('#compare-caption'), /^WATER, LIQUID, POLYETHYLENE TEREPHTHALATE \(MYLAR\): total, CSDA range, projected range against kinetic energy; stopping powers in keV\/µm \(left axis\); ranges in µm \(right axis\)\.$/);
  // a legend entry for each material and quantity
  const legend = await page.locator('#compare .u-legend .u-series .u-label').allTextContents();
  assert.deepEqual(legend.slice(1), ['WATER, LIQUID: total', 'WATER, LIQUID: CSDA range', 'WATER, LIQUID: projected range',
    'POLYETHYLENE TEREPHTHALATE (MYLAR): total', 'POLYETHYLENE TEREPHTHALATE (MYLAR): CSDA range', 'POLYETHYLENE TEREPHTHALATE (MYLAR): projected range']);
  // its data: the command's numbers at the table's rows, to the last bit, in keV/µm and µm
  const csv = (await download('#compare-csv')).data.toString('utf8').trim().split('\n');
  assert.equal(csv[1], '# units: energy MeV; stopping powers keV/µm; ranges µm');
  const rows = csv.filter((l) => /^"?[A-Z]/.test(l) && !l.startsWith('material'));
  assert.equal(rows.length, 244);
  const mylar = rows.filter((l) => l.startsWith('"POLYETHYLENE') || l.startsWith('POLYETHYLENE'));
  const at = calcJson(['at', 'mylar', '0.001', '1', '1000']).rows;
  for (const row of at) {
    const line = mylar.find((l) => Number(l.split(',').at(-6)) === row.energy_MeV);
    assert.ok(line, `no row at ${row.energy_MeV} MeV`);
    const f = line.split(',').slice(-5).map(Number);
    assert.equal(f[2], row.total_keV_um);
    assert.equal(f[3], row.csda_range_um);
    assert.equal(f[4], row.projected_range_um);
  }
  // saved, the picture is named and drawn as the others are
  const svg = await download('#compare-svg');
  assert.equal(svg.name, 'comparison.svg');
  assert.match(svg.data.toString('utf8'), />WATER, LIQUID, POLYETHYLENE TEREPHTHALATE \(MYLAR\)</);
  assert.equal((await download('#compare-png')).data.subarray(1, 4).toString('latin1'), 'PNG');
  // a refusal in the core's words, and the chart keeps what it had
  await page.fill('#compare-material', 'unobtainium');
  await page.click('#compare-add');
  assert.match(await page.textContent('#compare-error'), /^no table is called 'unobtainium'/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('values at many energies: a range in log steps or a list, with its CSV', async () => {
  const { page, problems } = await open('#m=water&e=5.3MeV');
  const rows = page.locator('#series-result tbody tr');
  assert.equal(await rows.count(), 50);
  assert.equal(await rows.first().locator('td').first().textContent(), '0.1000');
  assert.equal(await rows.last().locator('td').first().textContent(), '10.00');
  const csv = (await saved(page, '#series-csv')).data.toString('utf8').trim().split('\n');
  const data = csv.filter((l) => /^[0-9]/.test(l)).map((l) => l.split(',').map(Number));
  assert.equal(data.length, 50);
  assert.equal(data[0][0], 0.1);
  assert.equal(data[49][0], 10);
  // equal steps of the logarithm: 100^(1/49) from one to the next
  for (let k = 1; k < 50; ++k) assert.ok(Math.abs(data[k][0] / data[k - 1][0] - 100 ** (1 / 49)) < 1e-12, String(k));
  // every column the command's at the same energies, to the last bit
  const json = calcJson(['at', 'water', ...data.map((r) => String(r[0]))]).rows;
  data.forEach((r, k) => assert.deepEqual(r.slice(1, 6), [json[k].electronic_MeV_cm2_g, json[k].nuclear_MeV_cm2_g,
    json[k].total_MeV_cm2_g, json[k].csda_range_g_cm2, json[k].projected_range_g_cm2]));
  // a list, each energy read as the energy box reads it, lengths in the unit chosen
  await page.selectOption('#series-unit', 'keV');
  await page.selectOption('#series-range-unit', 'um');
  await page.fill('#series-list', '5300, 1 MeV');
  assert.deepEqual(await rows.first().locator('td').allTextContents(), ['5300', '849.1', '0.6778', '849.7', '41.05', '40.79', '0.9935']);
  assert.equal(await page.textContent('#series-result thead'), 'Energy (keV)S elec. (MeV cm²/g)S nucl. (MeV cm²/g)S total (MeV cm²/g)CSDA range (µm)Proj. range (µm)Detour');
  // refusals in the words of the box
  await page.fill('#series-list', '1, 5,,abc');
  assert.equal(await page.textContent('#series-error'), "energy 3: 'abc' is not an energy (a number and a unit, e.g. 5.3MeV)");
  await page.fill('#series-list', '');
  await page.fill('#series-count', 'ten');
  assert.equal(await page.textContent('#series-error'), "points: 'ten' is not a whole number");
  await page.fill('#series-count', '5');
  await page.fill('#series-from', '20000');
  assert.equal(await page.textContent('#series-error'), 'the last energy must be above the first');
  assert.deepEqual(problems, []);
  await page.close();
});

test('downloads: the table as CSV, the charts as PNG and SVG', async () => {
  // in dark mode: every picture is opaque, on white, whatever the page's colours
  const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm', { dark: true });
  const save = async (id) => (await saved(page, id)).data;
  const csv = (await save('#table-csv')).toString('utf8').trim().split('\n');
  assert.equal(csv[0], '# material: WATER, LIQUID (qec/Water, liquid.qec)');
  assert.match(csv[2], /# units: energy MeV; stopping powers MeV cm2\/g; ranges g\/cm2/);
  assert.equal(csv.filter((l) => /^[0-9]/.test(l)).length, 122);
  // the first row as the table file has it
  const file = fs.readFileSync(path.join(native, 'tables/qec/Water, liquid.qec'), 'utf8').split(/\r?\n/)[10];
  assert.deepEqual(csv[4].split(',').map(Number), file.trim().split(/\s+/).slice(0, 6).map(Number));
  // the pixels of a saved PNG: its corner, and how many dark pixels its title's band holds
  const pixels = (png) => page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const band = ctx.getImageData(0, 20, img.width, 40).data;
    let dark = 0;
    for (let k = 0; k < band.length; k += 4) if (band[k] < 100 && band[k + 3] === 255) ++dark;
    return { corner: [...ctx.getImageData(0, 0, 1, 1).data], dark, width: img.width };
  }, png.toString('base64'));
  const png = await save('#chart-png');
  assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
  const p = await pixels(png);
  assert.deepEqual(p.corner, [255, 255, 255, 255]);
  assert.ok(p.dark > 200, `the title's band holds ${p.dark} dark pixels`);
  const svg = (await save('#chart-svg')).toString('utf8');
  assert.match(svg, /^<svg [^>]*xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.equal(svg.match(/<polyline /g).length, 3);
  assert.match(svg, /WATER, LIQUID/);
  const bragg = (await save('#bragg-csv')).toString('utf8').split('\n');
  assert.match(bragg[1], /depth um; total stopping power keV\/um/);
  const braggPng = await save('#bragg-png');
  assert.equal(braggPng.subarray(1, 4).toString('latin1'), 'PNG');
  assert.deepEqual((await pixels(braggPng)).corner, [255, 255, 255, 255]);
  // the picture names what it shows: the energy, the layers, the curves and the axes' units
  const braggSvg = (await save('#bragg-svg')).toString('utf8');
  assert.match(braggSvg, />Bragg curve: 5\.300 MeV through 12\.00 µm POLYETHYLENE TEREPHTHALATE \(MYLAR\), 3\.000 cm AIR, DRY \(NEAR SEA LEVEL\)</);
  assert.match(braggSvg, />One ion</);
  assert.match(braggSvg, />Beam</);
  assert.match(braggSvg, />Depth as mass thickness \(mg\/cm²\)</);
  assert.match(braggSvg, />Total stopping power \(MeV cm²\/g\)</);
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
  await run.browser.context.setOffline(true);
  try {
    await page.reload();
    await page.waitForFunction(() => window.alphaRangeTimes?.firstAnswer !== undefined);
    assert.equal(await cellText(page, 'csda_range_g_cm2', 1), '41.05 µm');
  } finally {
    await run.browser.context.setOffline(false);
  }
  await page.close();
});

test('opened as a file, the page says why it cannot work so and how to serve it', async () => {
  const page = await run.browser.context.newPage();
  await page.goto(`file://${path.join(site, 'index.html')}`);
  assert.match(await page.textContent('#status'), /cannot work opened as a file.*http\.server/);
  await page.close();
});

test('a new version announces itself on the first reload', async () => {
  // a copy of the site, served by itself, whose worker then changes
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'alpharange-site-'));
  fs.cpSync(site, copy, { recursive: true });
  const other = await serve(copy);
  // a browser of its own: one taken offline and back keeps its workers from the network
  const own = await launch();
  try {
    const page = await own.context.newPage();
    await page.goto(`${other.url}#m=water&e=5.3MeV`);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
      }
    });
    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/alpharange-[0-9a-f]+/, 'alpharange-next'));
    // published later than the first visit: the server's dates are in whole seconds
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(worker, later, later);
    await page.reload();
    await page.waitForFunction(() => /new version/.test(document.getElementById('status').textContent), null, { timeout: 20000 });
    assert.match(await page.textContent('#status'), /^A new version of this page has been installed: reload the page to use it\.$/);
    await page.close();
  } finally {
    await own.close();
    other.stop();
    fs.rmSync(copy, { recursive: true, force: true });
  }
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
  assert.match(await page.textContent('#material-note'), /^Your own material, kept in this browser, density 1\.000 g\/cm3\./);
  await page.fill('#own-density', '-1');
  await page.click('#own-compute');
  assert.match(await page.textContent('#own-error'), /density/);
  // a layer of it, once it is removed, is refused in the page's words, not the module's folders
  await page.fill('#Text3', '5.3');
  await page.click('#add-layer');
  await page.fill('#layer-0-material', 'my water');
  await page.fill('#layer-0-thickness', '10um');
  assert.equal(await page.textContent('#stack-error'), '');
  await page.click('#own-list button');
  const refusal = await page.textContent('#stack-error');
  assert.match(refusal, /^layer 1: no table is called 'my water'; .*\(searched your own materials \(kept in this browser\) and /);
  assert.doesNotMatch(refusal, /\/home\/web/);
  await page.reload();
  await page.waitForFunction(() => window.alphaRangeTimes?.coreReady !== undefined);
  await page.click('#own summary');
  await page.fill('#own-title', 'My water');
  await page.fill('#own-composition', 'H2O');
  await page.fill('#own-density', '1');
  await page.click('#own-compute');
  await page.reload();
  await page.waitForFunction(() => window.alphaRangeTimes?.coreReady !== undefined);
  assert.ok(await page.locator('#File2 option', { hasText: '(yours)' }).count() >= 1);
  assert.deepEqual(problems, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test("a link carries the user's own material: it works in another browser", async () => {
  const { page, problems } = await open('#e=5.3MeV');
  await page.click('#own summary');
  await page.fill('#own-title', 'Scint: blue, 1');
  await page.fill('#own-composition', 'C9H10');
  await page.fill('#own-density', '1.032');
  await page.click('#own-compute');
  await page.click('#add-layer');
  await page.fill('#layer-0-material', 'Scint: blue, 1');
  await page.fill('#layer-0-thickness', '10um');
  await page.waitForFunction(() => location.hash.includes(':10um'));
  const link = page.url();
  assert.match(link, /o=Scint%3A%20blue%2C%201:C9H10:1\.032::condensed/);
  const range = await cellText(page, 'csda_range_g_cm2', 1);
  const exit = await page.locator('#stack-result tbody td').nth(4).textContent();
  await page.evaluate(() => localStorage.clear());
  await page.close();
  // a browser profile that has never seen it
  const other = await launch();
  try {
    const fresh = await other.context.newPage();
    await fresh.goto(link);
    await fresh.waitForFunction(() => window.alphaRangeTimes?.firstAnswer !== undefined);
    assert.equal(await fresh.textContent('#Text1'), 'SCINT: BLUE, 1');
    assert.equal(await fresh.locator('#at-result tr[data-key=csda_range_g_cm2] td').nth(1).textContent(), range);
    assert.equal(await fresh.textContent('#stack-error'), '');
    assert.equal(await fresh.locator('#stack-result tbody td').nth(4).textContent(), exit);
    assert.equal(await fresh.textContent('#material-error'), '');
    assert.equal(fresh.url(), link);
  } finally {
    await other.close();
  }
  assert.deepEqual(problems, []);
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
  assert.match(await cellText(page, 'csda_range_g_cm2', 0), /g\/cm²$/);
  await page.close();
});

test('screenshots at 360, 1366 and 1920 px, light and dark', async () => {
  for (const width of [360, 1366, 1920]) {
    for (const dark of [false, true]) {
      const { page } = await open('#m=water&e=5.3MeV&l=mylar:12um,air:3cm&r=40um', { width, height: 900, dark });
      await page.fill('#compare-material', 'mylar');
      await page.click('#compare-add');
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
  await page.goto(`${run.server.url}#m=water&e=5.3MeV&l=mylar:12um,air:3cm`);
  await page.waitForFunction(() => window.alphaRangeTimes?.firstAnswer !== undefined);
  figures.firstLoadToAnswerMs = Math.round(await page.evaluate(() => window.alphaRangeTimes.firstAnswer));
  await page.waitForLoadState('networkidle');
  figures.firstLoadBytes = await page.evaluate(() =>
    performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .reduce((sum, e) => sum + e.transferSize, 0));
  // a keystroke in the energy box to every value, the three layers and the Bragg curve updated
  await page.goto(`${run.server.url}#m=water&e=5.3MeV&l=mylar:12um,air:3cm,water:10um`);
  await page.waitForFunction(() => window.alphaRangeTimes?.firstAnswer !== undefined);
  const keystrokes = [];
  for (let k = 0; k < 40; ++k) {
    await page.fill('#Text3', String(4 + (k % 20) * 0.1));
    keystrokes.push(await page.evaluate(() => window.alphaRangeTimes.lastUpdate));
  }
  keystrokes.sort((a, b) => a - b);
  const at = (q) => Number(keystrokes[Math.min(keystrokes.length - 1, Math.floor(q * keystrokes.length))].toFixed(1));
  figures.keystrokeThreeLayersMs = { median: at(0.5), p90: at(0.9), max: at(1), count: keystrokes.length };
  figures.loadAverage = os.loadavg().map((x) => Number(x.toFixed(2)));
  figures.cores = os.cpus().length;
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
