// The page: a thin front end over the calculation library in WebAssembly. Every number, unit,
// message and lookup comes from the module; this file only places them on the page.
import uPlot from 'uplot';
import { parseState, formatState } from './url-state.js';
import { chartSvg } from './chart-svg.js';
import { download, csvField } from './download.js';

const $ = (id) => document.getElementById(id);
const times = (window.alphaRangeTimes = {});
let core = null;
let materials = [];
let current = null; // the rows of the material shown
let chart = null;
let bragg = null;
let braggData = null;
let announceTimer = 0;

const state = { material: '', energy: '', unit: 'MeV', range: '', projected: false, layers: [] };

function setText(id, text) {
  const el = $(id);
  if (el.textContent !== text) el.textContent = text;
}

// A number as the program shows it ("0.000E+00"), its exact value kept for copying.
function num(v) {
  return v === null || v === undefined ? '' : core.scientific(v);
}

function announce(text) {
  clearTimeout(announceTimer);
  announceTimer = setTimeout(() => setText('announce', text), 400);
}

// ---- start ------------------------------------------------------------------------------------

async function start() {
  times.start = performance.now();
  try {
    const [{ default: create }, tables] = await Promise.all([
      import('./alpharange.mjs'),
      fetch('tables.json').then((r) => {
        if (!r.ok) throw new Error(`tables.json: ${r.status} ${r.statusText}`);
        return r.json();
      }),
    ]);
    core = await create({ locateFile: (f) => f });
    for (const [file, text] of tables) core.addBundledTable(file, text);
    for (const { file, text } of storedOwn()) core.addUserTable(file, text);
    times.coreReady = performance.now();
  } catch (e) {
    setText('status', `The calculation module could not be loaded: ${e.message ?? e}`);
    return;
  }
  setText('status', '');
  bind();
  listMaterials();
  restore(location.hash);
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

// ---- materials --------------------------------------------------------------------------------

function listMaterials() {
  materials = core.materials();
  renderLists();
  const list = $('materials-list') ?? document.body.appendChild(document.createElement('datalist'));
  list.id = 'materials-list';
  list.replaceChildren(...materials.map((m) => new Option(m.material, m.stem)));
  renderOwnList();
}

function matches(m, q) {
  if (!q) return true;
  const s = q.toLowerCase();
  const symbol = m.kind === 'element' ? m.stem.replace(/^\d+-/, '') : '';
  return m.material.toLowerCase().includes(s) || m.stem.toLowerCase().includes(s) ||
    symbol.toLowerCase() === s;
}

function renderLists() {
  const q = $('search').value.trim();
  for (const [id, element] of [['File1', true], ['File2', false]]) {
    const select = $(id);
    const options = materials
      .filter((m) => (m.kind === 'element') === element && matches(m, q))
      .map((m) => {
        const o = new Option(`${m.stem}${m.source === 'user' ? ' (yours)' : ''}`, m.stem);
        o.title = m.material;
        o.selected = m.stem === state.material;
        return o;
      });
    select.replaceChildren(...options);
  }
}

function chooseMaterial(stem) {
  state.material = stem;
  updateAll();
}

function showMaterial() {
  setText('material-error', '');
  if (!state.material) {
    current = null;
    setText('Text1', '');
    setText('material-note', 'Choose a material.');
    return false;
  }
  const rows = core.rows(state.material);
  if (rows.error) {
    current = null;
    setText('material-error', rows.error);
    setText('Text1', '');
    setText('material-note', '');
    return false;
  }
  const changed = !current || current.file !== rows.file;
  current = rows;
  setText('Text1', rows.material);
  const density = rows.density_g_cm3 === null ? 'no density stated' : `density ${num(rows.density_g_cm3)} g/cm3`;
  setText('material-note', `${rows.file.replace(/^\/tables\//, '')}, ${density}. ${rows.header[1]} ${rows.header[5]}`.trim());
  for (const id of ['File1', 'File2']) {
    for (const o of $(id).options) o.selected = o.value === state.material || rows.file.endsWith(`/${o.value}.qe`) || rows.file.endsWith(`/${o.value}.qec`);
  }
  if (changed) {
    renderRows();
    renderChart();
  }
  return true;
}

// ---- own materials ----------------------------------------------------------------------------

function storedOwn() {
  try {
    const v = JSON.parse(localStorage.getItem('alpharange.own') ?? '[]');
    return Array.isArray(v) ? v.filter((x) => typeof x?.file === 'string' && typeof x?.text === 'string') : [];
  } catch {
    return [];
  }
}

function keepOwn(list) {
  try {
    localStorage.setItem('alpharange.own', JSON.stringify(list));
    return '';
  } catch (e) {
    return `not kept in the browser's storage: ${e.message ?? e}`;
  }
}

function computeOwn(event) {
  event.preventDefault();
  const text = $('own-composition').value.trim();
  const d = {
    title: $('own-title').value.trim(),
    density: $('own-density').value.trim(),
    ivalue: $('own-ivalue').value.trim(),
    gas: $('own-phase').value === 'gas',
    [text.includes(':') ? 'fractions' : 'formula']: text,
  };
  const t0 = performance.now();
  const r = core.userMaterial(d);
  times.userMaterial = performance.now() - t0;
  if (r.error) {
    setText('own-error', r.error);
    return;
  }
  const file = r.file.replace(/^.*\/tables\//, '');
  const list = storedOwn().filter((x) => x.file !== file);
  list.push({ file, text: r.text });
  setText('own-error', keepOwn(list));
  listMaterials();
  chooseMaterial(materials.find((m) => m.file === r.file)?.stem ?? r.material);
  announce(`${r.material} computed. ${r.method}`);
}

function renderOwnList() {
  const items = materials.filter((m) => m.source === 'user').map((m) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = `Remove ${m.material}`;
    b.addEventListener('click', () => {
      const file = m.file.replace(/^.*\/tables\//, '');
      core.removeUserTable(m.file);
      setText('own-error', keepOwn(storedOwn().filter((x) => x.file !== file)));
      if (state.material === m.stem) state.material = '';
      listMaterials();
      updateAll();
    });
    li.append(`${m.material} (${m.stem}) `, b);
    return li;
  });
  $('own-list').replaceChildren(...items);
}

// ---- at an energy -----------------------------------------------------------------------------

// The energy as the module reads it: the typed text with the chosen unit, or the text alone when
// it names its own unit (which the unit box then shows).
function energyText() {
  const typed = $('Text3').value.trim();
  const unit = $('energy-unit').value;
  if (typed === '') return { text: '', error: '' };
  const withUnit = core.quantity(`${typed} ${unit}`, 'energy');
  if (!withUnit.error) return { text: `${typed} ${unit}`, error: '' };
  const alone = core.quantity(typed, 'energy');
  if (!alone.error && /[a-zA-Z]\s*$/.test(typed)) {
    if ([...$('energy-unit').options].some((o) => o.value === alone.unit)) $('energy-unit').value = alone.unit;
    return { text: typed, error: '' };
  }
  return { text: '', error: withUnit.error };
}

function showAt() {
  const tbody = $('at-result').tBodies[0];
  const { text, error } = energyText();
  setText('energy-error', error);
  if (!current || !text) {
    tbody.replaceChildren();
    return null;
  }
  const r = core.at(state.material, text, '');
  if (r.error) {
    setText('energy-error', r.error);
    tbody.replaceChildren();
    return null;
  }
  const unit = $('energy-unit').value;
  const rows = [
    ['Energy', `${num(core.inUnit(r.energy_MeV, unit, 'energy'))} ${unit}`, `${num(r.energy_MeV)} MeV`, 'energy_MeV'],
    ['Electronic stopping power', `${num(r.electronic_MeV_cm2_g)} MeV cm2/g`, lin(r.electronic_keV_um, 'keV/µm'), 'electronic_MeV_cm2_g'],
    ['Nuclear stopping power', `${num(r.nuclear_MeV_cm2_g)} MeV cm2/g`, lin(r.nuclear_keV_um, 'keV/µm'), 'nuclear_MeV_cm2_g'],
    ['Total stopping power', `${num(r.total_MeV_cm2_g)} MeV cm2/g`, lin(r.total_keV_um, 'keV/µm'), 'total_MeV_cm2_g'],
    ['CSDA range', `${num(r.csda_range_g_cm2)} g/cm2`, lin(r.csda_range_um, 'µm'), 'csda_range_g_cm2'],
    ['Projected range', `${num(r.projected_range_g_cm2)} g/cm2`, lin(r.projected_range_um, 'µm'), 'projected_range_g_cm2'],
    ['Detour factor', num(r.detour), '', 'detour'],
    ['Range straggling (1 σ)',
      r.range_straggling_g_cm2 === undefined ? `not computed: ${r.no_straggling}` : `${num(r.range_straggling_g_cm2)} g/cm2`,
      lin(r.range_straggling_um, 'µm'), 'range_straggling_g_cm2'],
  ];
  tbody.replaceChildren(...rows.map(([name, a, b, key]) => {
    const tr = document.createElement('tr');
    tr.dataset.key = key;
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = name;
    tr.append(th, cell(a, r[key]), cell(b));
    return tr;
  }));
  return r;
}

function lin(v, unit) {
  return v === undefined ? 'no density' : `${num(v)} ${unit}`;
}

function cell(text, exact) {
  const td = document.createElement('td');
  td.textContent = text;
  if (typeof exact === 'number') td.title = core.shortest(exact);
  return td;
}

// ---- energy for a range -----------------------------------------------------------------------

function showRange() {
  state.range = $('range-text').value.trim();
  state.projected = $('range-kind').value === 'projected';
  setText('range-error', '');
  setText('range-energy', '');
  if (!current || !state.range) return;
  const r = core.rangeToEnergy(state.material, state.range, state.projected, '');
  if (r.error) {
    setText('range-error', r.error);
    return;
  }
  const unit = $('energy-unit').value;
  setText('range-energy', `${num(core.inUnit(r.energy_MeV, unit, 'energy'))} ${unit} for a ${r.range} range of ${num(r.range_g_cm2)} g/cm2`);
  $('range-energy').title = core.shortest(r.energy_MeV);
}

// ---- layers -----------------------------------------------------------------------------------

function layerRow(layer, i) {
  const div = document.createElement('div');
  div.className = 'layer row';
  const field = (name, value, placeholder, extra = {}) => {
    const id = `layer-${i}-${name}`;
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = `Layer ${i + 1} ${name}`;
    const input = document.createElement('input');
    Object.assign(input, { id, value, placeholder, autocomplete: 'off', spellcheck: false, ...extra });
    input.dataset.field = name;
    input.addEventListener('input', () => { readLayers(); updateStack(); writeUrl(); });
    div.append(label, input);
  };
  const at = layer.material.lastIndexOf('@');
  const density = at > 0 && /^[0-9.eE+-]+$/.test(layer.material.slice(at + 1)) ? layer.material.slice(at + 1) : '';
  field('material', density ? layer.material.slice(0, at) : layer.material, 'e.g. mylar');
  div.lastChild.setAttribute('list', 'materials-list');
  field('thickness', layer.thickness, 'e.g. 12um');
  field('density', density, "table's", { inputMode: 'decimal' });
  div.querySelector('[data-field=density]').previousSibling.textContent = `Layer ${i + 1} density (g/cm3)`;
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.textContent = `Remove layer ${i + 1}`;
  remove.addEventListener('click', () => {
    readLayers();
    state.layers.splice(i, 1);
    renderLayers();
    updateStack();
    writeUrl();
  });
  div.append(remove);
  return div;
}

function renderLayers() {
  $('layer-rows').replaceChildren(...state.layers.map(layerRow));
}

function readLayers() {
  state.layers = [...$('layer-rows').children].map((div) => {
    const get = (f) => div.querySelector(`[data-field=${f}]`).value.trim();
    const density = get('density');
    return { material: get('material') + (density ? `@${density}` : ''), thickness: get('thickness') };
  });
}

function updateStack() {
  const tbody = $('stack-result').tBodies[0];
  setText('stack-error', '');
  setText('stack-summary', '');
  const layers = state.layers.filter((l) => l.material || l.thickness);
  const { text } = energyText();
  if (!layers.length || !text) {
    tbody.replaceChildren();
    drawBragg(null, text ? 'Add a layer to see the Bragg curve.' : 'Type an energy to see the Bragg curve.');
    return null;
  }
  const lines = layers.map((l) => `${l.material} ${l.thickness}`).join('\n');
  const r = core.through(text, lines);
  if (r.error) {
    setText('stack-error', r.error);
    tbody.replaceChildren();
    drawBragg(null, r.error);
    return null;
  }
  tbody.replaceChildren(...r.layers.map((l) => {
    const tr = document.createElement('tr');
    const stop = l.stopped
      ? (l.stop_depth_um !== null ? `${num(l.stop_depth_um)} µm` : `${num(l.stop_depth_g_cm2)} g/cm2`) +
        (l.stop_depth_sigma_um !== null ? ` ± ${num(l.stop_depth_sigma_um)} µm` : '')
      : (l.reached ? '' : '(stopped before)');
    tr.append(cell(String(l.layer)), cell(l.material), cell(num(l.energy_in_MeV), l.energy_in_MeV),
      cell(num(l.energy_out_MeV), l.energy_out_MeV), cell(num(l.energy_out_sigma_MeV), l.energy_out_sigma_MeV ?? undefined),
      cell(num(l.energy_deposited_MeV), l.energy_deposited_MeV), cell(stop));
    return tr;
  }));
  const summary = r.stopped_in_layer !== null
    ? `The ion stops in layer ${r.stopped_in_layer}.`
    : `The ion leaves the stack with ${num(r.exit_energy_MeV)} MeV.`;
  setText('stack-summary', summary + (r.no_straggling ? ` Straggling not computed from ${r.no_straggling}.` : ''));
  const curve = core.braggCurve(text, lines, 400);
  drawBragg(curve.error ? null : curve, curve.error ?? '');
  return r;
}

// ---- charts -----------------------------------------------------------------------------------

function chartSize(el) {
  const width = Math.max(240, Math.min(el.clientWidth || 600, 1400));
  return { width, height: Math.round(Math.min(480, Math.max(220, width * 0.6))) };
}

function colours() {
  const dark = matchMedia('(prefers-color-scheme: dark)').matches;
  return dark
    ? { axis: '#d8dee9', grid: '#3b4252', electronic: '#88c0ff', nuclear: '#ffb86b', total: '#7ee787', beam: '#ff9ff3', mark: '#ffd23f' }
    : { axis: '#1f2328', grid: '#d0d7de', electronic: '#0550ae', nuclear: '#9a3d00', total: '#116329', beam: '#8250df', mark: '#b35900' };
}

function axis(label, c) {
  return { label, stroke: c.axis, grid: { stroke: c.grid, width: 1 }, ticks: { stroke: c.grid } };
}

function renderChart() {
  const el = $('chart');
  chart?.destroy();
  chart = null;
  if (!current) return;
  const c = colours();
  const data = [current.energy_MeV, current.electronic_MeV_cm2_g, current.nuclear_MeV_cm2_g, current.total_MeV_cm2_g];
  chart = new uPlot({
    ...chartSize(el),
    title: current.material,
    scales: { x: { time: false, distr: 3 }, y: { distr: 3 } },
    axes: [axis('Kinetic energy (MeV)', c), axis('Stopping power (MeV cm2/g)', c)],
    series: [
      { label: 'Energy (MeV)', value: (u, v) => (v === null ? '' : num(v)) },
      { label: 'Electronic', stroke: c.electronic, width: 2, value: (u, v) => (v === null ? '' : num(v)) },
      { label: 'Nuclear', stroke: c.nuclear, width: 2, dash: [6, 4], value: (u, v) => (v === null ? '' : num(v)) },
      { label: 'Total', stroke: c.total, width: 2, value: (u, v) => (v === null ? '' : num(v)) },
    ],
    cursor: { points: { show: true }, drag: { x: false, y: false } },
    hooks: { setCursor: [(u) => showReadout(u.cursor.idx)] },
  }, data, el);
  setText('readout', 'Move over the chart: the nearest row is read out.');
}

function showReadout(idx) {
  if (idx === null || idx === undefined || !current) return;
  const row = idx + 1;
  setText('readout', `Row ${row}: energy ${num(current.energy_MeV[idx])} MeV, total stopping power ${num(current.total_MeV_cm2_g[idx])} MeV cm2/g`);
  const rows = $('List1').tBodies[0].rows;
  rows[selectedRow]?.removeAttribute('aria-selected');
  rows[selectedRow]?.classList.remove('selected');
  selectedRow = idx;
  rows[idx]?.classList.add('selected');
  rows[idx]?.setAttribute('aria-selected', 'true');
}
let selectedRow = -1;

function drawBragg(curve, message) {
  braggData = curve;
  const el = $('bragg');
  bragg?.destroy();
  bragg = null;
  setText('bragg-caption', message);
  if (!curve || curve.depth_um.length < 2) return;
  const c = colours();
  const logx = $('bragg-logx').checked, logy = $('bragg-logy').checked;
  const series = [[curve.depth_um, curve.stopping_keV_um]];
  if (curve.beam_depth_um) series.push([curve.beam_depth_um, curve.beam_keV_um]);
  const positive = series.map(([x, y]) => {
    const keep = x.map((xv, i) => (!logx || xv > 0) && (!logy || y[i] > 0));
    return [x.filter((_, i) => keep[i]), y.filter((_, i) => keep[i])];
  });
  const data = uPlot.join(positive);
  const peak = curve.stopping_keV_um.indexOf(Math.max(...curve.stopping_keV_um));
  bragg = new uPlot({
    ...chartSize(el),
    scales: { x: { time: false, distr: logx ? 3 : 1 }, y: { distr: logy ? 3 : 1 } },
    axes: [axis('Depth (µm)', c), axis('Total stopping power (keV/µm)', c)],
    series: [
      { label: 'Depth (µm)', value: (u, v) => (v === null ? '' : num(v)) },
      { label: 'One ion', stroke: c.total, width: 2, spanGaps: true, value: (u, v) => (v === null ? '' : num(v)) },
      ...(curve.beam_depth_um ? [{ label: 'Beam', stroke: c.beam, width: 2, dash: [6, 4], spanGaps: true, value: (u, v) => (v === null ? '' : num(v)) }] : []),
    ],
    hooks: {
      draw: [(u) => {
        const ctx = u.ctx;
        ctx.save();
        ctx.strokeStyle = c.mark;
        ctx.fillStyle = c.mark;
        ctx.lineWidth = 2;
        const px = (x) => u.valToPos(x, 'x', true), py = (y) => u.valToPos(y, 'y', true);
        if (curve.stop_um !== null) {
          ctx.setLineDash([4, 4]);
          ctx.beginPath();
          ctx.moveTo(px(curve.stop_um), u.bbox.top);
          ctx.lineTo(px(curve.stop_um), u.bbox.top + u.bbox.height);
          ctx.stroke();
          ctx.setLineDash([]);
        }
        if (peak >= 0) {
          ctx.beginPath();
          ctx.arc(px(curve.depth_um[peak]), py(curve.stopping_keV_um[peak]), 5, 0, 2 * Math.PI);
          ctx.fill();
        }
        ctx.restore();
      }],
    },
  }, data, el);
  const parts = [`Peak ${num(curve.stopping_keV_um[peak])} keV/µm at ${num(curve.depth_um[peak])} µm.`];
  if (curve.stop_um !== null) parts.push(`Stops at ${num(curve.stop_um)} µm (dashed line).`);
  if (curve.beam_sigma_um) parts.push(`Beam: ranges spread by σ = ${num(curve.beam_sigma_um)} µm.`);
  setText('bragg-caption', parts.join(' '));
}

// ---- the table's rows -------------------------------------------------------------------------

function renderRows() {
  const tbody = $('List1').tBodies[0];
  selectedRow = -1;
  setText('rows-caption', `The 122 rows of ${current.material}`);
  const keys = ['energy_MeV', 'electronic_MeV_cm2_g', 'nuclear_MeV_cm2_g', 'total_MeV_cm2_g', 'csda_range_g_cm2', 'projected_range_g_cm2'];
  tbody.replaceChildren(...current.energy_MeV.map((_, i) => {
    const tr = document.createElement('tr');
    for (const k of keys) tr.append(cell(num(current[k][i]), current[k][i]));
    const td = document.createElement('td');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = 'Copy';
    b.setAttribute('aria-label', `Copy row ${i + 1}`);
    b.addEventListener('click', () => copy(keys.map((k) => core.shortest(current[k][i])).join('\t'), `Row ${i + 1} copied.`));
    td.append(b);
    tr.append(td);
    return tr;
  }));
}

function tableCsv() {
  const keys = ['energy_MeV', 'electronic_MeV_cm2_g', 'nuclear_MeV_cm2_g', 'total_MeV_cm2_g', 'csda_range_g_cm2', 'projected_range_g_cm2'];
  const lines = [
    `# material: ${current.material} (${current.file.replace(/^\/tables\//, '')})`,
    `# density: ${current.density_g_cm3 === null ? 'none stated' : `${core.shortest(current.density_g_cm3)} g/cm3`}`,
    '# units: energy MeV; stopping powers MeV cm2/g; ranges g/cm2',
    keys.join(','),
    ...current.energy_MeV.map((_, i) => keys.map((k) => core.shortest(current[k][i])).join(',')),
  ];
  return `${lines.join('\n')}\n`;
}

function braggCsv() {
  const d = braggData;
  const lines = [
    `# Bragg curve: ${state.layers.map((l) => `${l.material} ${l.thickness}`).join(', ')}; entry energy ${energyText().text}`,
    '# units: depth um; total stopping power keV/um',
    'depth_um,total_keV_um',
    ...d.depth_um.map((x, i) => `${core.shortest(x)},${core.shortest(d.stopping_keV_um[i])}`),
  ];
  return `${lines.join('\n')}\n`;
}

async function copy(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    announce(done);
  } catch {
    announce('The clipboard cannot be written here; use the CSV download.');
  }
}

function pngOf(u, name) {
  if (!u) return announce('There is no chart to download.');
  u.ctx.canvas.toBlob((blob) => download(`${name}.png`, blob));
}

// ---- state, URL, updates ----------------------------------------------------------------------

function writeUrl() {
  state.energy = $('Text3').value.trim();
  state.unit = $('energy-unit').value;
  const hash = formatState({ ...state, unit: state.unit === 'MeV' ? '' : state.unit });
  if (hash !== location.hash && !(hash === '' && location.hash === '')) {
    history.replaceState(null, '', hash || location.pathname + location.search);
  }
}

function restore(hash) {
  const { state: s, problems } = parseState(hash);
  Object.assign(state, s, { unit: s.unit || 'MeV' });
  $('Text3').value = s.energy;
  $('range-text').value = s.range;
  $('range-kind').value = s.projected ? 'projected' : 'csda';
  const unitBox = $('energy-unit');
  if ([...unitBox.options].some((o) => o.value === state.unit)) {
    unitBox.value = state.unit;
  } else {
    problems.u = `the link's energy unit '${state.unit}' is not one of eV, keV, MeV, MeV/u`;
  }
  renderLayers();
  updateAll();
  // A link's problems beside the box each concerns; the module's own refusals stay where they are.
  const where = { m: 'material-error', u: 'energy-error', e: 'energy-error', r: 'range-error', l: 'stack-error' };
  for (const [key, message] of Object.entries(problems)) {
    const id = where[key] ?? 'material-error';
    setText(id, [$(id).textContent, message].filter(Boolean).join('; '));
  }
}

function updateAll({ lists = true } = {}) {
  const t0 = performance.now();
  state.energy = $('Text3').value.trim();
  if (lists) renderLists();
  showMaterial();
  const at = showAt();
  showRange();
  const stack = updateStack();
  writeUrl();
  const t1 = performance.now();
  times.lastUpdate = t1 - t0;
  if (at && times.firstAnswer === undefined) times.firstAnswer = t1;
  if (at) {
    announce(`${at.material} at ${num(at.energy_MeV)} MeV: total stopping power ${num(at.total_MeV_cm2_g)} MeV cm2/g, CSDA range ` +
      (at.csda_range_um !== undefined ? `${num(at.csda_range_um)} µm` : `${num(at.csda_range_g_cm2)} g/cm2`) +
      (stack ? (stack.stopped_in_layer !== null ? `; stops in layer ${stack.stopped_in_layer}` : `; leaves the stack with ${num(stack.exit_energy_MeV)} MeV`) : ''));
  }
}

function bind() {
  $('search').addEventListener('input', renderLists);
  for (const id of ['File1', 'File2']) {
    $(id).addEventListener('change', (e) => chooseMaterial(e.target.value));
  }
  $('Text3').addEventListener('input', () => updateAll({ lists: false }));
  $('energy-unit').addEventListener('change', () => updateAll({ lists: false }));
  $('range-text').addEventListener('input', () => { showRange(); writeUrl(); });
  $('range-kind').addEventListener('change', () => { showRange(); writeUrl(); });
  $('add-layer').addEventListener('click', () => {
    readLayers();
    state.layers.push({ material: '', thickness: '' });
    renderLayers();
    $('layer-rows').lastChild.querySelector('input').focus();
  });
  $('own-form').addEventListener('submit', computeOwn);
  $('bragg-logx').addEventListener('change', () => drawBragg(braggData, ''));
  $('bragg-logy').addEventListener('change', () => drawBragg(braggData, ''));
  $('table-csv').addEventListener('click', () => current && download(`${current.material}.csv`, new Blob([tableCsv()], { type: 'text/csv' })));
  $('table-copy').addEventListener('click', () => current && copy(tableCsv(), 'The table was copied.'));
  $('chart-png').addEventListener('click', () => pngOf(chart, current?.material ?? 'chart'));
  $('chart-svg').addEventListener('click', () => current && download(`${current.material}.svg`, new Blob([chartSvg({
    title: current.material, xLabel: 'Kinetic energy (MeV)', yLabel: 'Stopping power (MeV cm2/g)', logX: true, logY: true,
    series: [
      { name: 'Electronic', colour: '#0550ae', x: current.energy_MeV, y: current.electronic_MeV_cm2_g },
      { name: 'Nuclear', colour: '#9a3d00', x: current.energy_MeV, y: current.nuclear_MeV_cm2_g, dash: '6 4' },
      { name: 'Total', colour: '#116329', x: current.energy_MeV, y: current.total_MeV_cm2_g },
    ],
  })], { type: 'image/svg+xml' })));
  $('bragg-csv').addEventListener('click', () => braggData && download('bragg-curve.csv', new Blob([braggCsv()], { type: 'text/csv' })));
  $('bragg-png').addEventListener('click', () => pngOf(bragg, 'bragg-curve'));
  $('bragg-svg').addEventListener('click', () => braggData && download('bragg-curve.svg', new Blob([chartSvg({
    title: 'Bragg curve', xLabel: 'Depth (µm)', yLabel: 'Total stopping power (keV/µm)',
    logX: $('bragg-logx').checked, logY: $('bragg-logy').checked,
    series: [
      { name: 'One ion', colour: '#116329', x: braggData.depth_um, y: braggData.stopping_keV_um },
      ...(braggData.beam_depth_um ? [{ name: 'Beam', colour: '#8250df', x: braggData.beam_depth_um, y: braggData.beam_keV_um, dash: '6 4' }] : []),
    ],
  })], { type: 'image/svg+xml' })));
  window.addEventListener('hashchange', () => restore(location.hash));
  let resizeTimer = 0;
  window.addEventListener('resize', () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => {
      chart?.setSize(chartSize($('chart')));
      bragg?.setSize(chartSize($('bragg')));
    }, 100);
  });
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => { renderChart(); drawBragg(braggData, ''); });
}

window.addEventListener('error', (e) => { setText('status', `Something went wrong: ${e.message}`); e.preventDefault(); });
window.addEventListener('unhandledrejection', (e) => { setText('status', `Something went wrong: ${e.reason?.message ?? e.reason}`); e.preventDefault(); });

start();
