// The module's backscattering spectrum against the native alpharange-rbs simulate --csv on random
// samples and setups: the same CSV to the last byte (so every count of every partial to the last
// bit), the same refusals, and the measured counts read as the command reads them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { built, loadCore, nativeDir, nativeTables, notBuilt } from './load-core.mjs';
import { random } from './seeded-random.mjs';

const nativeRbs = path.join(nativeDir, 'tools/alpharange-rbs');
const ready = built && fs.existsSync(nativeRbs);
const skip = ready ? false : notBuilt || 'alpharange-rbs is not built (scripts/web --build-only builds it)';
const core = ready ? await loadCore() : null;

const rand = random(Number(process.env.ALPHARANGE_WEB_SEED ?? 31));
const pick = (list) => list[Math.floor(rand() * list.length)];
const uniform = (lo, hi) => lo + (hi - lo) * rand();

// As core.test.mjs: the command on glibc's exp, log and pow that do not fuse multiply and add.
const env = { ...process.env, ALPHARANGE_TABLES: nativeTables, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };
function rbs(args) {
  const r = spawnSync(nativeRbs, ['simulate', ...args], { encoding: 'utf8', env, maxBuffer: 1 << 28 });
  // a refusal names the tables' folder where the module names /tables
  const err = r.stderr.replace(/^alpharange-rbs: /, '').trim().split(nativeTables).join('/tables');
  return { status: r.status, out: r.stdout, err };
}

const defaults = {
  energy: '2', ion: 'he4', geometry: 'ibm', screening: 'andersen', stopping: 'own', straggling: true, theta: '170', alpha: '0',
  phi: '0', solidAngle: '1', slope: '2', offset: '0', quadratic: '0', resolution: '15', spread: '0', lowCut: '100',
  channels: '1024', fluence: 'ions', ions: '6.241509074e12', charge: '1', chargeState: '1',
};

// The command's options for a setup of the page's boxes.
function options(s) {
  const o = ['--energy', s.energy, '--ion', s.ion, '--geometry', s.geometry, '--screening', s.screening,
    '--stopping', s.stopping,
    '--theta', s.theta, '--alpha', s.alpha, '--solid-angle', s.solidAngle, '--slope', s.slope, '--offset', s.offset,
    '--quadratic', s.quadratic, '--resolution', s.resolution, '--spread', s.spread, '--low-cut', s.lowCut,
    '--channels', s.channels];
  if (s.geometry === 'general') o.push('--phi', s.phi);
  if (s.fluence === 'charge') o.push('--charge', s.charge, '--charge-state', s.chargeState);
  else o.push('--ions', s.ions);
  if (!s.straggling) o.push('--no-straggling');
  return o;
}

// The command's words for the page's layer rows (each a table by name).
const words = (rows) => rows.flatMap((l) => [l.density ? `${l.material}@${l.density}` : l.material,
                                             l.substrate ? 'substrate' : l.thickness]);

const films = ['gold', 'copper', 'titanium', 'silver', 'platinum', 'tungsten', 'germanium', 'aluminum', 'Mylar',
  'Kapton', 'water'];
const substrates = ['silicon', 'carbon', 'iron', 'aluminum'];

function randomSample() {
  const rows = Array.from({ length: 1 + Math.floor(rand() * 3) }, () => ({
    material: pick(films),
    density: rand() < 0.1 ? String(uniform(1, 20).toPrecision(4)) : '',
    thickness: pick([`${uniform(2, 300).toPrecision(4)}nm`, `${uniform(10, 2000).toPrecision(4)}tfu`,
                     `${uniform(1, 200).toPrecision(4)}ug/cm2`, `${uniform(100, 3000).toPrecision(4)} 1e15at/cm2`]),
  }));
  if (rand() < 0.8) rows.push({ material: pick(substrates), substrate: true });
  return rows;
}

function randomSetup() {
  const s = { ...defaults };
  s.energy = pick([`${uniform(0.8, 3.5).toPrecision(4)}`, `${uniform(800, 3500).toPrecision(4)}keV`]);
  s.ion = rand() < 0.2 ? 'he3' : 'he4';
  s.geometry = pick(['ibm', 'ibm', 'cornell', 'general']);
  s.theta = String(uniform(140, 175).toPrecision(4));
  s.alpha = String(uniform(0, 60).toPrecision(3));
  if (s.geometry === 'general') s.phi = String(uniform(0, 90).toPrecision(3));
  s.screening = pick(['andersen', 'lecuyer', 'none']);
  s.stopping = rand() < 0.25 ? 'bragg' : 'own';
  s.straggling = rand() < 0.8;
  s.resolution = pick(['0', String(uniform(8, 25).toPrecision(3))]);
  s.spread = rand() < 0.3 ? String(uniform(0, 5).toPrecision(3)) : '0';
  s.channels = pick(['512', '1024', '2048']);
  s.slope = String((4096 / Number(s.channels) * uniform(0.8, 1.2)).toPrecision(4));
  s.offset = String(uniform(0, 40).toPrecision(3));
  if (rand() < 0.2) s.quadratic = String(uniform(0, 1e-4).toPrecision(2));
  if (rand() < 0.3) Object.assign(s, { fluence: 'charge', charge: String(uniform(1, 50).toPrecision(3)), chargeState: pick(['1', '2']) });
  return s;
}

test("the page's boxes start at the command's defaults: the same spectrum with no option given", { skip }, () => {
  const rows = [{ material: 'gold', thickness: '100nm' }, { material: 'silicon', substrate: true }];
  const wasm = core.rbsCsv(rows, core.rbsDefaults());
  assert.equal(wasm.error, undefined, wasm.error);
  assert.equal(wasm.csv, rbs([...words(rows), '--csv']).out);
});

test('random samples and setups: the CSV the command writes, byte for byte', { skip }, () => {
  let compared = 0;
  for (let k = 0; k < 60; ++k) {
    const rows = randomSample(), setup = randomSetup();
    const what = `${words(rows).join(' ')} ${options(setup).join(' ')}`;
    const wasm = core.rbsCsv(rows, setup);
    const r = rbs([...words(rows), ...options(setup), '--csv']);
    if (r.status !== 0) {
      assert.equal(wasm.error, r.err, what);
      continue;
    }
    assert.equal(wasm.error, undefined, `${what}: ${wasm.error}`);
    if (wasm.csv !== r.out) {
      const a = wasm.csv.split('\n'), b = r.out.split('\n');
      const line = a.findIndex((l, i) => l !== b[i]);
      assert.fail(`${what}: line ${line + 1} differs\n  module  ${a[line]}\n  command ${b[line]}`);
    }
    // the spectrum the page draws is the one the CSV holds
    const s = core.rbsSimulate(rows, setup);
    const channel = Math.floor(rand() * s.channels);
    const fields = r.out.split('\n')[2 + channel].split(','); // after the stopping's line and the header
    assert.equal(fields[0], String(channel), what);
    assert.ok(Object.is(Number(fields[3]), s.total[channel]), what);
    assert.ok(Object.is(Number(fields[4 + s.partials.length - 1]), s.partials.at(-1).counts[channel]), what);
    compared += 1;
  }
  assert.ok(compared >= 40, `${compared} of 60 compared`);
});

test("a layer of a formula at its density: the model's table, the same spectrum and notes", { skip }, () => {
  for (const [formula, density] of [['HfO2', '9.68'], ['SiO2', '2.2'], ['GaAs', '5.32']]) {
    const rows = [{ material: formula, density, thickness: '50nm' }, { material: 'silicon', substrate: true }];
    const wasm = core.rbsCsv(rows, defaults);
    assert.equal(wasm.error, undefined, wasm.error);
    assert.equal(wasm.csv, rbs([...words(rows), ...options(defaults), '--csv']).out, formula);
    // an element without a table of its own is noted as the command notes it
    const notes = JSON.parse(rbs([...words(rows), ...options(defaults), '--json']).out).notes;
    assert.deepEqual(core.rbsSimulate(rows, defaults).notes, notes, formula);
    if (formula === 'HfO2') assert.match(notes.join('\n'), /Hf has no table of its own/);
  }
});

test("refusals: the command's message for the same entries", { skip }, () => {
  const gold = [{ material: 'gold', thickness: '100nm' }, { material: 'silicon', substrate: true }];
  const cases = [
    [gold, { theta: '80' }],
    [gold, { theta: '180' }],
    [gold, { alpha: '90' }],
    [gold, { geometry: 'general', theta: '120', alpha: '80', phi: '180' }], // the exit angle past 90 degrees
    [gold, { energy: '5000' }], // outside the tables
    [gold, { energy: '2 furlongs' }],
    [gold, { offset: '-100' }], // a calibration that maps channel 0 below 0 keV
    [gold, { slope: '0' }],
    [gold, { resolution: '-1' }],
    [gold, { channels: '0' }],
    [gold, { fluence: 'charge', charge: '-1' }],
    [[{ material: 'silicon', substrate: true }, { material: 'gold', thickness: '10nm' }], {}],
    [[{ material: 'unobtainium', thickness: '10nm' }], {}],
    [[{ material: 'gold', thickness: '10 furlong' }], {}],
    [[{ material: 'gold', thickness: '-5nm' }], {}],
    [[{ material: 'gold', thickness: '' }], {}],
    [[{ material: 'gold', density: 'abc', thickness: '10nm' }], {}],
    [[{ material: 'gold', density: '-1', thickness: '10nm' }], {}],
    [[{ material: 'SiO2', thickness: '10nm' }], {}], // a formula without its density
    [[{ material: 'Xx2', density: '1', thickness: '10nm' }], {}],
  ];
  let refused = 0;
  for (const [rows, change] of cases) {
    const setup = { ...defaults, ...change };
    const wasm = core.rbsSimulate(rows, setup);
    const r = rbs([...words(rows), ...options(setup)]);
    const what = `${words(rows).join(' ')} ${JSON.stringify(change)}`;
    if (r.status === 0) {
      assert.equal(wasm.error, undefined, what);
      continue;
    }
    refused += 1;
    assert.ok(wasm.error, `${what}: the command refuses (${r.err}), the module answers`);
    // the same words, but that the command names its option ("--energy: ") where the page names
    // its box, and searched another folder
    const searched = (m) => m.replace(/ \(searched [^)]*\)/, '');
    const [command, module] = [searched(r.err), searched(wasm.error)];
    const option = command.slice(0, command.length - module.length);
    assert.ok(command.endsWith(module) && /^(--[a-z-]+:? )?$/.test(option),
              `${what}:\n  module  ${wasm.error}\n  command ${r.err}`);
  }
  assert.equal(refused, cases.length);
  // a box that holds no number: the core's refusal, with the box it concerns
  const bad = core.rbsSimulate(gold, { ...defaults, theta: '17O' });
  assert.deepEqual([bad.field, bad.error], ['theta', "'17O': give a number"]);
  assert.deepEqual(core.rbsSimulate(gold, { ...defaults, solidAngle: '1,5' }).field, 'solidAngle');
});

test('measured counts: read as alpharange-rbs fit reads MEASURED; residuals as its CSV has them', { skip }, () => {
  assert.deepEqual([...core.rbsCounts('# channel counts\n0 5\n1, 7\n\n2\t0\r\n').counts], [5, 7, 0]);
  assert.deepEqual([...core.rbsCounts('3\n4\n').counts], [3, 4]);
  for (const [text, message] of [
    ['1\n2\nx\n', "line 3: 'x': not a number"],
    ['1\n-2\n', "line 2: '-2': counts must be whole numbers of at least 0"],
    ['1\n2.5\n', "line 2: '2.5': counts must be whole numbers of at least 0"],
    ['0 1\n2 2\n', "line 2: channel '2' where 1 was expected (give the channels 0, 1, 2, ... in order)"],
    ['1\n1 2\n', 'line 2: has 2 columns, the first line 1'],
    ['# nothing\n', 'no counts (one count a line, or CHANNEL COUNT)'],
  ]) {
    assert.equal(core.rbsCounts(text).error, message, JSON.stringify(text));
  }
  // the residuals of a fit's CSV, (n - y) / sqrt(y), computed by hand where y is the model
  const r = core.rbsResiduals([10, 0, 4], [4, 0, 9]);
  assert.deepEqual([...r], [3, 0, -5 / 3]);
});
