// The page's form: the material lists, a user's own materials, the energy and its quantities, the
// energy for a range, and the layers an ion goes through.
import { $, times, page, state, setText, num, announce, cell } from './state.js';
import { renderChart, drawBragg } from './charts.js';
import { renderRows } from './table.js';
import { updateAll, writeUrl } from './main.js';

export function listMaterials() {
  page.materials = page.core.materials();
  renderLists();
  const list = $('materials-list') ?? document.body.appendChild(document.createElement('datalist'));
  list.id = 'materials-list';
  list.replaceChildren(...page.materials.map((m) => new Option(m.material, m.stem)));
  renderOwnList();
}

function matches(m, q) {
  if (!q) return true;
  const s = q.toLowerCase();
  const symbol = m.kind === 'element' ? m.stem.replace(/^\d+-/, '') : '';
  return m.material.toLowerCase().includes(s) || m.stem.toLowerCase().includes(s) ||
    symbol.toLowerCase() === s;
}

export function renderLists() {
  const q = $('search').value.trim();
  for (const [id, element] of [['File1', true], ['File2', false]]) {
    const select = $(id);
    const options = page.materials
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

export function chooseMaterial(stem) {
  state.material = stem;
  updateAll();
}

export function showMaterial() {
  setText('material-error', '');
  if (!state.material) {
    page.current = null;
    setText('Text1', '');
    setText('material-note', 'Choose a material.');
    return false;
  }
  const rows = page.core.rows(state.material);
  if (rows.error) {
    page.current = null;
    setText('material-error', rows.error);
    setText('Text1', '');
    setText('material-note', '');
    return false;
  }
  const changed = !page.current || page.current.file !== rows.file;
  page.current = rows;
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

export function storedOwn() {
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

export function computeOwn(event) {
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
  const r = page.core.userMaterial(d);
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
  chooseMaterial(page.materials.find((m) => m.file === r.file)?.stem ?? r.material);
  announce(`${r.material} computed. ${r.method}`);
}

function renderOwnList() {
  const items = page.materials.filter((m) => m.source === 'user').map((m) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = `Remove ${m.material}`;
    b.addEventListener('click', () => {
      const file = m.file.replace(/^.*\/tables\//, '');
      page.core.removeUserTable(m.file);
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

// The energy as the module reads it: the typed text with the chosen unit, or the text alone when
// it names its own unit (which the unit box then shows).
export function energyText() {
  const typed = $('Text3').value.trim();
  const unit = $('energy-unit').value;
  if (typed === '') return { text: '', error: '' };
  const withUnit = page.core.quantity(`${typed} ${unit}`, 'energy');
  if (!withUnit.error) return { text: `${typed} ${unit}`, error: '' };
  const alone = page.core.quantity(typed, 'energy');
  if (!alone.error && /[a-zA-Z]\s*$/.test(typed)) {
    if ([...$('energy-unit').options].some((o) => o.value === alone.unit)) $('energy-unit').value = alone.unit;
    return { text: typed, error: '' };
  }
  return { text: '', error: withUnit.error };
}

export function showAt() {
  const tbody = $('at-result').tBodies[0];
  const { text, error } = energyText();
  setText('energy-error', error);
  if (!page.current || !text) {
    tbody.replaceChildren();
    return null;
  }
  const r = page.core.at(state.material, text, '');
  if (r.error) {
    setText('energy-error', r.error);
    tbody.replaceChildren();
    return null;
  }
  const unit = $('energy-unit').value;
  const rows = [
    ['Energy', `${num(page.core.inUnit(r.energy_MeV, unit, 'energy'))} ${unit}`, `${num(r.energy_MeV)} MeV`, 'energy_MeV'],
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

export function showRange() {
  state.range = $('range-text').value.trim();
  state.projected = $('range-kind').value === 'projected';
  setText('range-error', '');
  setText('range-energy', '');
  if (!page.current || !state.range) return;
  const r = page.core.rangeToEnergy(state.material, state.range, state.projected, '');
  if (r.error) {
    setText('range-error', r.error);
    return;
  }
  const unit = $('energy-unit').value;
  setText('range-energy', `${num(page.core.inUnit(r.energy_MeV, unit, 'energy'))} ${unit} for a ${r.range} range of ${num(r.range_g_cm2)} g/cm2`);
  $('range-energy').title = page.core.shortest(r.energy_MeV);
}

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

export function renderLayers() {
  $('layer-rows').replaceChildren(...state.layers.map(layerRow));
}

export function readLayers() {
  state.layers = [...$('layer-rows').children].map((div) => {
    const get = (f) => div.querySelector(`[data-field=${f}]`).value.trim();
    const density = get('density');
    return { material: get('material') + (density ? `@${density}` : ''), thickness: get('thickness') };
  });
}

export function updateStack() {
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
  const r = page.core.through(text, lines);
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
  const curve = page.core.braggCurve(text, lines, 400);
  drawBragg(curve.error ? null : curve, curve.error ?? '');
  return r;
}
