// The WebAssembly module against the native alpharange-calc --json on random cases: the same
// numbers to the last bit, and the same refusals.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { built, loadCore, nativeCalc, nativeDir, nativeTables, notBuilt } from './load-core.mjs';
import { random } from './seeded-random.mjs';

const core = built ? await loadCore() : null;
const materials = built ? core.materials() : [];

const rand = random(Number(process.env.ALPHARANGE_WEB_SEED ?? 24));
const pick = (list) => list[Math.floor(rand() * list.length)];
const logUniform = (lo, hi) => lo * Math.pow(hi / lo, rand());

// glibc picks variants of exp, log and pow that fuse multiply and add on processors that can;
// they may round the last bit otherwise than the same algorithms without fusing, which musl (the
// module's C library) has. The command is run on the unfused variants.
const unfused = 'glibc.cpu.hwcaps=-FMA,-AVX2';

function native(args) {
  const r = spawnSync(nativeCalc, args, {
    encoding: 'utf8',
    env: { ...process.env, ALPHARANGE_TABLES: nativeTables, GLIBC_TUNABLES: unfused },
    maxBuffer: 1 << 28,
  });
  return { status: r.status, out: r.stdout, err: r.stderr.replace(/^alpharange-calc: /, '').trim() };
}

// The native refusal names the tables' folder where the module names /tables.
const sameFolder = (message) => message.split(nativeTables).join('/tables');

// Every field the command gives, equal in the module (a path compared as the module names it).
function assertSameFields(nativeRow, wasmRow, what) {
  for (const [key, value] of Object.entries(nativeRow)) {
    if (value === undefined) continue;
    if (key === 'material' || key === 'file') {
      assert.equal(wasmRow[key], sameFolder(value), `${what}: ${key}`);
    } else if (typeof value === 'number') {
      assert.ok(Object.is(wasmRow[key], value), `${what}: ${key} native ${value}, wasm ${wasmRow[key]}`);
    } else {
      assert.deepEqual(wasmRow[key], value, `${what}: ${key}`);
    }
  }
}

// An energy as typed, in any unit the command reads; a few outside every table.
function energyText() {
  const mev = rand() < 0.03 ? pick([0.0005, 2000, 1e-9]) : logUniform(0.001, 1000);
  const unit = pick(['', 'MeV', ' MeV', 'keV', 'eV', 'MeV/u']);
  const factor = { '': 1, MeV: 1, ' MeV': 1, keV: 1e3, eV: 1e6, 'MeV/u': 1 / 4.0026 }[unit];
  return String(mev * factor) + unit;
}

// The cases the module answers go to the command in one run (it stops at the first refusal);
// each refusal is asked of the command alone, to compare the message.
function compareBatch(what, asks, wasmOf, nativeArgs, compareRow) {
  const answered = [];
  for (const ask of asks) {
    const wasm = wasmOf(ask);
    if (wasm.error === undefined) {
      answered.push([ask, wasm]);
    } else {
      const r = native(nativeArgs([ask]));
      assert.notEqual(r.status, 0, `${what} ${ask}: the command answers, the module says ${wasm.error}`);
      assert.equal(wasm.error, sameFolder(r.err), `${what} ${ask}`);
    }
  }
  if (answered.length === 0) return 0;
  const r = native(nativeArgs(answered.map(([ask]) => ask)));
  assert.equal(r.status, 0, `${what}: ${r.err}`);
  const out = JSON.parse(r.out);
  answered.forEach(([ask, wasm], i) => {
    assertSameFields({ ...out, rows: undefined }, { ...wasm, rows: undefined }, `${what} ${ask}`);
    assertSameFields(out.rows[i], wasm, `${what} ${ask}`);
  });
  return asks.length;
}

test('every column at an energy, straggling and lengths included', { skip: notBuilt }, () => {
  let cases = 0;
  for (const m of materials) {
    const energies = Array.from({ length: 110 }, energyText);
    cases += compareBatch(m.stem, energies, (e) => core.at(m.stem, e, '', ''),
                          (es) => ['at', m.stem, ...es, '--json']);
  }
  assert.ok(cases >= 8000);
});

test('the energy for a CSDA or projected range', { skip: notBuilt }, () => {
  for (const m of materials) {
    for (const projected of [false, true]) {
      const ranges = Array.from({ length: 12 }, () =>
        pick([`${logUniform(1e-6, 10)}g/cm2`, `${logUniform(1e-3, 1e4)}mg/cm2`,
              `${logUniform(0.01, 1e5)}um`, `${logUniform(1e-3, 100)}cm`]));
      compareBatch(m.stem, ranges, (r) => core.rangeToEnergy(m.stem, r, projected, ''),
                   (rs) => ['range-to-energy', m.stem, ...rs, '--json',
                            ...(projected ? ['--projected'] : [])]);
    }
  }
});

test('an ion through a stack of layers, spreads included', { skip: notBuilt }, () => {
  const withDensity = materials.filter((m) => m.density_g_cm3 !== null);
  for (let k = 0; k < 300; ++k) {
    const layers = Array.from({ length: 1 + Math.floor(rand() * 4) }, () => {
      const m = pick(withDensity);
      const at = rand() < 0.15 ? `@${logUniform(1e-4, 20)}` : '';
      const thickness = pick([`${logUniform(0.01, 50)}um`, `${logUniform(0.01, 2)}mg/cm2`]);
      return [m.stem + at, thickness];
    });
    const e = `${logUniform(0.5, 200)}MeV`;
    const wasm = core.through(e, layers.map((l) => l.join(' ')).join('\n'));
    const r = native(['through', e, ...layers.flat(), '--json']);
    if (r.status !== 0) {
      assert.equal(wasm.error, sameFolder(r.err), `${e} ${layers}`);
      continue;
    }
    const out = JSON.parse(r.out);
    assert.equal(wasm.error, undefined, `${e} ${layers}: ${wasm.error}`);
    assertSameFields({ ...out, layers: undefined, note: undefined }, { ...wasm, layers: undefined },
                     `${e} ${layers}`);
    assert.equal(wasm.layers.length, out.layers.length);
    out.layers.forEach((layer, i) => assertSameFields(layer, wasm.layers[i], `${e} ${layers} layer ${i + 1}`));
  }
});

test("four figures as the command's text writes them, on the module's own C library", { skip: notBuilt }, () => {
  const energies = Array.from({ length: 400 }, () => String(logUniform(0.001, 1000)));
  const rows = native(['at', 'water', ...energies]).out.trim().split('\n').slice(-energies.length);
  const json = JSON.parse(native(['at', 'water', ...energies, '--json']).out).rows;
  rows.forEach((line, k) => {
    const words = line.trim().split(/\s+/);
    const r = json[k];
    assert.deepEqual([words[0], words[1], words[2], words[3], words[8]],
      [r.energy_MeV, r.electronic_MeV_cm2_g, r.nuclear_MeV_cm2_g, r.total_MeV_cm2_g, r.detour].map((v) => core.figures(v)), line);
  });
});

// The command's prose, its lines joined back into sentences: under the rows of through, above
// the column captions of at.
const flat = (t) => t.replace(/\s+/g, ' ').trim();
const throughProse = (out) => flat(out.slice(out.indexOf('The ion ')));
const atProse = (out) => flat(out.split('\n').slice(1).join('\n').split(/\n\s+Energy\s+S elec/)[0]);

test('the page shows every note the command prints, in its words', { skip: notBuilt }, () => {
  const cases = [
    // a thin layer, and the FWHM and spread of the exit energy
    ['100MeV', [['water', '', '10um']]],
    // a wide spread, a heavy target in front
    ['5.3MeV', [['mylar', '', '2um'], ['gold', '', '1um'], ['air', '', '3cm']]],
    // the ion stops, in a heavy target (the range straggling's missing low-energy part)
    ['5MeV', [['gold', '', '20um']]],
    ['5.3MeV', [['mylar', '', '12um'], ['air', '0.0012', '3cm']]],
  ];
  for (const [e, layers] of cases) {
    const what = `${e} ${JSON.stringify(layers)}`;
    const wasm = core.stack(e, 'MeV', layers.map(([material, density, thickness]) => ({ material, density, thickness })));
    assert.equal(wasm.error, undefined, `${what}: ${wasm.error}`);
    const r = native(['through', e, ...layers.flatMap(([m, d, t]) => [d ? `${m}@${d}` : m, t])]);
    assert.equal(r.status, 0, r.err);
    const text = throughProse(r.out);
    for (const note of wasm.notes) {
      // the stop depth in the command's unit of the layer's row, the page's by its own size
      const sentence = note.replace(/µ/g, 'u').replace(/²/g, '2');
      if (/^The ion stops /.test(sentence)) {
        const tail = sentence.slice(sentence.indexOf(' from the front of layer '));
        assert.match(text, new RegExp(`The ion stops [0-9.e+-]+ \\w+ ± [0-9.e+-]+ \\w+${tail.replace('.', '\\.')}`), what);
      } else {
        assert.ok(text.includes(sentence), `${what}: the command does not print "${sentence}"\n${text}`);
      }
    }
    // and the command prints nothing the page leaves out: its prose is the page's notes, the stop
    // depth aside
    const depth = /^The ion stops .* from/;
    assert.equal(flat(wasm.notes.join(' ')).replace(/µ/g, 'u').replace(/²/g, '2').replace(depth, ''), text.replace(depth, ''), what);
  }
  // at an energy: the range straggling's method, or why there is none, and the heavy target's caveat
  for (const [m, e] of [['gold', '5'], ['water', '5.3'], ['uranium', '2']]) {
    const wasm = core.at(m, e, '', '');
    const text = atProse(native(['at', m, e]).out);
    for (const note of wasm.notes) {
      assert.ok(text.includes(note.replace(/\.$/, '')), `${m} ${e}: the command does not print "${note}"\n${text}`);
    }
    if (m !== 'water') assert.ok(wasm.notes.some((n) => /leaves out the part of the variance/.test(n)), m);
  }
});

test("a user's material: the same table file, then the same columns", { skip: notBuilt }, () => {
  const tablesTool = path.join(nativeDir, 'tools/alpharange-tables');
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'alpharange-web-'));
  try {
    const cases = [
      { formula: 'H2O', density: '1', title: 'My water' },
      { formula: 'C2H6O', density: '0.789', ivalue: '62.9', title: 'Ethanol mine' },
      { fractions: 'H:0.1,C:0.6,O:0.3', density: '1.2', title: 'Mix' },
      { formula: 'CH4', density: '0.000667', gas: true, title: 'Methane gas' },
      { formula: 'Al2O3', density: '3.97', title: 'Sapphire' },
    ];
    for (const c of cases) {
      const wasm = core.userMaterial(c);
      assert.equal(wasm.error, undefined, wasm.error);
      const file = path.join(home, path.basename(wasm.file));
      execFileSync(tablesTool, [
        ...(c.formula ? ['--formula', c.formula] : ['--fractions', c.fractions]),
        '--density', c.density, '--title', c.title, '--output', file,
        ...(c.ivalue ? ['--ivalue', c.ivalue] : []), ...(c.gas ? ['--gas'] : []),
      ], { env: { ...process.env, GLIBC_TUNABLES: unfused } });
      assert.equal(wasm.text, fs.readFileSync(file, 'utf8'), c.title);
      for (let k = 0; k < 30; ++k) {
        const e = `${logUniform(0.001, 1000)}MeV`;
        const out = JSON.parse(native(['at', file, e, '--json']).out);
        assertSameFields({ ...out.rows[0], material: undefined }, core.at(wasm.material, e, '', ''), `${c.title} ${e}`);
      }
    }
    // Refusals in the command's words.
    const refusals = [
      { formula: 'Xx2', density: '1', title: 'X' },
      { formula: 'H2O', fractions: 'H:1', density: '1', title: 'X' },
      { formula: 'H2O', density: '-1', title: 'X' },
      { formula: 'H2O', density: '1,5', title: 'X' },
      { formula: 'H2O', density: '1', ivalue: '5', title: 'X' },
      { formula: 'H2O', title: 'X' },
      { formula: 'H2O', density: '1' },
    ];
    for (const c of refusals) {
      const r = spawnSync(tablesTool, [
        ...(c.formula ? ['--formula', c.formula] : []), ...(c.fractions ? ['--fractions', c.fractions] : []),
        ...(c.density ? ['--density', c.density] : []), ...(c.ivalue ? ['--ivalue', c.ivalue] : []),
        ...(c.title ? ['--title', c.title] : []), '--output', path.join(home, 'refused.qec'),
      ], { encoding: 'utf8' });
      assert.equal(r.status, 2, JSON.stringify(c));
      assert.equal(core.userMaterial(c).error, r.stderr.split('\n')[0].replace(/^alpharange-tables: /, ''),
                   JSON.stringify(c));
    }
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
});
