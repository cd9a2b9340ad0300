// The page's form: the material lists, a user's own materials, the energy and its quantities, the
// energy for a range, and the layers an ion goes through.
import { $, times, page, state, setText, num, shown, length, setNotes, announce, cell } from './state.js';
import { renderChart, drawBragg } from './charts.js';
import { renderRows } from './table.js';
import { renderCompare } from './compare.js';
import { renderSeries } from './energies.js';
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
    renderCompare();
    renderSeries();
    return false;
  }
  const rows = page.core.rows(state.material);
  if (rows.error) {
    page.current = null;
    renderCompare();
    renderSeries();
    setText('material-error', rows.error);
    setText('Text1', '');
    setText('material-note', '');
    return false;
  }
  const changed = !page.current || page.current.file !== rows.file;
  page.current = rows;
  setText('Text1', rows.material);
  const density = rows.density_g_cm3 === null ? 'no density stated' : `density ${num(rows.density_g_cm3)} g/cm3`;
  const own = page.materials.some((m) => m.file === rows.file && m.source === 'user');
  const where = own ? 'Your own material, kept in this browser' : rows.file.replace(/^\/tables\//, '');
  setText('material-note', `${where}, ${density}. ${rows.header[1]} ${rows.header[5]}`.trim());
  for (const id of ['File1', 'File2']) {
    for (const o of $(id).options) o.selected = o.value === state.material || rows.file.endsWith(`/${o.value}.qe`) || rows.file.endsWith(`/${o.value}.qec`);
  }
  if (changed) {
    renderRows();
    renderChart();
    renderCompare();
    renderSeries();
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
  keepMade(r, { title: d.title, composition: text, density: d.density, ivalue: d.ivalue, gas: d.gas });
  listMaterials();
  chooseMaterial(page.materials.find((m) => m.file === r.file)?.stem ?? r.material);
  announce(`${r.material} computed. ${r.method}`);
}

// A table the module made, kept in the browser's storage with what it was made from (which a
// link carries).
function keepMade(made, description) {
  const file = made.file.replace(/^.*\/tables\//, '');
  const list = storedOwn().filter((x) => x.file !== file);
  list.push({ file, text: made.text, description });
  setText('own-error', keepOwn(list));
}

const sameDescription = (a, b) => ['title', 'composition', 'density', 'ivalue'].every((k) => (a?.[k] ?? '') === (b?.[k] ?? '')) && !!a?.gas === !!b?.gas;

// The user's own materials a view names (its material, a layer's), as a link carries them.
export function ownNamed(names) {
  const wanted = new Set(names.filter(Boolean).map((n) => n.replace(/@[^@]*$/, '').trim().toLowerCase()));
  const stored = storedOwn();
  return page.materials
    .filter((m) => m.source === 'user' && (wanted.has(m.stem.toLowerCase()) || wanted.has(m.material.toLowerCase())))
    .map((m) => stored.find((x) => m.file.endsWith(`/${x.file}`))?.description)
    .filter(Boolean);
}

// The user's own materials of a link, made here unless they are already (with the same
// description); gives what could not be made.
export function makeOwn(descriptions) {
  const stored = storedOwn();
  const refused = [];
  let made = false;
  for (const o of descriptions) {
    if (stored.some((x) => sameDescription(x.description, o))) continue;
    const r = page.core.userMaterial({
      title: o.title, density: o.density, ivalue: o.ivalue, gas: o.gas,
      [o.composition.includes(':') ? 'fractions' : 'formula']: o.composition,
    });
    if (r.error) {
      refused.push(`your material '${o.title.slice(0, 40)}' in the link: ${r.error}`);
      continue;
    }
    keepMade(r, o);
    made = true;
  }
  if (made) listMaterials();
  return refused.join('; ');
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

// The energy box: a number alone is in the unit chosen beside it, a unit typed wins (and the unit
// box then shows it when it is one of its choices); a refusal speaks of what was typed.
export function energyText() {
  const typed = $('Text3').value.trim();
  const unit = $('energy-unit').value;
  if (typed === '') return { text: '', unit, error: '' };
  const q = page.core.quantityIn(typed, 'energy', unit);
  if (q.error) return { text: '', unit, error: q.error };
  if (/[a-zA-Z]\s*$/.test(typed) && [...$('energy-unit').options].some((o) => o.value === q.unit)) {
    $('energy-unit').value = q.unit;
  }
  return { text: typed, unit: $('energy-unit').value, error: '' };
}

export function showAt() {
  const tbody = $('at-result').tBodies[0];
  const { text, unit, error } = energyText();
  setText('energy-error', error);
  if (!page.current || !text) {
    tbody.replaceChildren();
    setNotes('at-notes', []);
    return null;
  }
  const r = page.core.at(state.material, text, '', unit);
  if (r.error) {
    setText('energy-error', r.error);
    tbody.replaceChildren();
    setNotes('at-notes', []);
    return null;
  }
  const mass = (v) => shown(v, 'MeV cm2/g', 'stopping');
  const linear = (v) => (v === undefined ? 'no density' : shown(v, 'keV/um', 'stopping'));
  const range = (v) => (v === undefined ? 'no density' : length(v));
  const rows = [
    ['Energy', shown(page.core.inUnit(r.energy_MeV, unit, 'energy'), unit, 'energy'), shown(r.energy_MeV, 'MeV', 'energy'), 'energy_MeV'],
    ['Electronic stopping power', mass(r.electronic_MeV_cm2_g), linear(r.electronic_keV_um), 'electronic_MeV_cm2_g'],
    ['Nuclear stopping power', mass(r.nuclear_MeV_cm2_g), linear(r.nuclear_keV_um), 'nuclear_MeV_cm2_g'],
    ['Total stopping power', mass(r.total_MeV_cm2_g), linear(r.total_keV_um), 'total_MeV_cm2_g'],
    ['CSDA range', shown(r.csda_range_g_cm2, 'g/cm2', 'thickness'), range(r.csda_range_um), 'csda_range_g_cm2'],
    ['Projected range', shown(r.projected_range_g_cm2, 'g/cm2', 'thickness'), range(r.projected_range_um), 'projected_range_g_cm2'],
    ['Detour factor', num(r.detour), '', 'detour'],
    ['Range straggling (1 σ)',
      r.range_straggling_g_cm2 === undefined ? 'not computed (see the notes)' : shown(r.range_straggling_g_cm2, 'g/cm2', 'thickness'),
      range(r.range_straggling_um), 'range_straggling_g_cm2'],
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
  setNotes('at-notes', r.notes);
  return r;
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
  setText('range-energy', `${shown(page.core.inUnit(r.energy_MeV, unit, 'energy'), unit, 'energy')} for a ${r.range} range of ${shown(r.range_g_cm2, 'g/cm2', 'thickness')}`);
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

// The layers as typed in their boxes, those left empty left out.
function layerBoxes() {
  return [...$('layer-rows').children].map((div) => {
    const get = (f) => div.querySelector(`[data-field=${f}]`).value.trim();
    return { material: get('material'), density: get('density'), thickness: get('thickness') };
  }).filter((l) => l.material || l.thickness || l.density);
}

export function updateStack() {
  const tbody = $('stack-result').tBodies[0];
  setText('stack-error', '');
  const boxes = layerBoxes();
  const { text, unit } = energyText();
  const clear = (why) => {
    tbody.replaceChildren();
    setNotes('stack-notes', []);
    drawBragg(null, why);
  };
  if (!boxes.length || !text) {
    clear(text ? 'Add a layer to see the Bragg curve.' : 'Type an energy to see the Bragg curve.');
    return null;
  }
  const r = page.core.stack(text, unit, boxes);
  if (r.error) {
    setText('stack-error', r.error);
    clear(r.error);
    return null;
  }
  tbody.replaceChildren(...r.layers.map((l) => {
    const tr = document.createElement('tr');
    const stop = l.stopped ? l.shown.stops : (l.reached ? '' : '(stopped before)');
    const energy = (v) => cell(num(v), v ?? undefined);
    tr.append(cell(String(l.layer)), cell(l.material), cell(l.shown.thickness, l.thickness_g_cm2),
      energy(l.energy_in_MeV), energy(l.energy_out_MeV), energy(l.energy_out_sigma_MeV),
      energy(l.energy_out_fwhm_MeV), energy(l.energy_deposited_MeV), cell(stop));
    tr.lastChild.className = 'stop';
    tr.children[1].className = 'material';
    return tr;
  }));
  setNotes('stack-notes', r.notes);
  drawBragg(r.bragg ?? null, r.bragg_error ?? '', { energy: shown(page.core.inUnit(r.energy_MeV, unit, 'energy'), unit, 'energy'), layers: r.layers });
  return r;
}
