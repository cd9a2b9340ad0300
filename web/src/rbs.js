// The page's backscattering spectrum: the sample's layers and the setup as typed, simulated by the
// module on every edit (alpharange-rbs simulate's spectrum), a measured spectrum read from a file
// and overlaid with its residuals, the channel under the cursor read out, and the spectrum's CSV.
// A refusal is the module's message; the last spectrum stays drawn until the entries give another.
import { $, times, page, setText, num, announce, cell } from './state.js';
import { download } from './download.js';
import { drawSpectrum, resizeSpectrum, redrawSpectrum } from './rbs-chart.js';

// The measured file is read whole; past this it is refused before it is read.
const MeasuredBytesMax = 64 << 20;

const rbs = {
  layers: [
    { material: 'gold', density: '', thickness: '100nm', substrate: false },
    { material: 'silicon', density: '', thickness: '', substrate: true },
  ],
  last: null, // the last spectrum simulated
  measured: null, // { name, counts }
};

// The setup as its boxes hold it, keyed as the module reads it.
function setupBoxes() {
  const setup = {};
  for (const el of document.querySelectorAll('#rbs [data-setup]')) {
    setup[el.dataset.setup] = el.type === 'checkbox' ? el.checked : el.value.trim();
  }
  return setup;
}

function layerRow(layer, i) {
  const div = document.createElement('div');
  div.className = 'row rbs-layer';
  const id = (name) => `rbs-layer-${i}-${name}`;
  const labelled = (name, text, control) => {
    const label = document.createElement('label');
    label.htmlFor = id(name);
    label.textContent = text;
    control.id = id(name);
    control.dataset.field = name;
    const box = document.createElement('div');
    box.append(label, control);
    div.append(box);
    return control;
  };
  const input = (name, text, value, placeholder, extra = {}) => {
    const el = document.createElement('input');
    Object.assign(el, { value, placeholder, autocomplete: 'off', spellcheck: false, ...extra });
    return labelled(name, text, el);
  };
  // a table's name, or a formula that names no table with its density (HfO2 at 9.68)
  input('material', `Layer ${i + 1} material`, layer.material, 'e.g. gold or HfO2').setAttribute('list', 'materials-list');
  input('density', 'Density (g/cm3)', layer.density, "table's", { inputMode: 'decimal' });
  const thickness = input('thickness', 'Thickness', layer.thickness, 'e.g. 100nm, 600tfu');
  // a substrate has no end, so no thickness to type
  thickness.parentElement.hidden = layer.substrate;
  const substrate = document.createElement('input');
  substrate.type = 'checkbox';
  substrate.id = id('substrate');
  substrate.dataset.field = 'substrate';
  substrate.checked = layer.substrate;
  const substrateLabel = document.createElement('label');
  substrateLabel.htmlFor = substrate.id;
  substrateLabel.className = 'inline';
  substrateLabel.textContent = 'substrate (no end)';
  const box = document.createElement('div');
  box.className = 'rbs-substrate';
  box.append(substrate, substrateLabel);
  div.append(box);
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.textContent = `Remove layer ${i + 1}`;
  remove.addEventListener('click', () => {
    readLayers();
    rbs.layers.splice(i, 1);
    renderLayers();
    simulate();
  });
  div.append(remove);
  div.addEventListener('input', (e) => {
    readLayers();
    if (e.target.dataset.field === 'substrate') {
      renderLayers();
      $(e.target.id)?.focus();
    }
    simulate();
  });
  return div;
}

function renderLayers() {
  $('rbs-layer-rows').replaceChildren(...rbs.layers.map(layerRow));
}

function readLayers() {
  rbs.layers = [...$('rbs-layer-rows').children].map((div) => {
    const get = (f) => div.querySelector(`[data-field=${f}]`);
    return {
      material: get('material').value.trim(),
      density: get('density').value.trim(),
      thickness: get('thickness').value.trim(),
      substrate: get('substrate').checked,
    };
  });
}

// The boxes shown for the fluence and the geometry chosen.
function showChoices() {
  const charge = $('rbs-fluence').value === 'charge';
  $('rbs-ions-box').hidden = charge;
  $('rbs-charge-box').hidden = !charge;
  $('rbs-phi-box').hidden = $('rbs-geometry').value !== 'general';
}

function markInvalid(field) {
  for (const el of document.querySelectorAll('#rbs [data-setup]')) {
    if (el.dataset.setup === field) el.setAttribute('aria-invalid', 'true');
    else el.removeAttribute('aria-invalid');
  }
}

// Simulates the sample and setup as typed; on a refusal says why and keeps the last spectrum.
export function simulate() {
  const t0 = performance.now();
  const r = page.core.rbsSimulate(rbs.layers, setupBoxes());
  const t1 = performance.now();
  times.rbsSimulate = t1 - t0;
  if (r.error) {
    const label = r.field ? document.querySelector(`#rbs [data-setup=${r.field}]`)?.labels?.[0]?.textContent : '';
    markInvalid(r.field);
    setText('rbs-error', (label ? `${label}: ` : '') + r.error + (rbs.last ? ' (the last spectrum is shown)' : ''));
    times.rbsUpdate = performance.now() - t0;
    return null;
  }
  markInvalid('');
  setText('rbs-error', '');
  if (!rbs.last) setText('rbs-readout', 'Move over the spectrum: the channel under the cursor is read out.');
  rbs.last = r;
  show(r);
  times.rbsUpdate = performance.now() - t0;
  return r;
}

function show(r) {
  setText('rbs-beta', `Exit angle β ${num(r.beta_deg)} degrees.`);
  $('rbs-notes').replaceChildren(...r.notes.map((n) => {
    const li = document.createElement('li');
    li.textContent = `Note: ${n}`;
    return li;
  }));
  $('rbs-edges').tBodies[0].replaceChildren(...r.edges.map((e) => {
    const tr = document.createElement('tr');
    tr.append(cell(e.isotope), cell(String(e.layer)), cell(num(e.kinematic_factor), e.kinematic_factor),
              cell(num(e.energy_keV), e.energy_keV), cell(e.channel === null ? '' : num(e.channel), e.channel ?? undefined));
    return tr;
  }));
  const measured = rbs.measured?.counts ?? null;
  const residuals = measured ? page.core.rbsResiduals(measured, r.total) : null;
  if (measured) {
    setText('rbs-measured-note', measured.length === r.channels
      ? `${rbs.measured.name}: ${measured.length} channels.`
      : `${rbs.measured.name} has ${measured.length} channels, the simulation ${r.channels}: the common ones are compared.`);
  }
  drawSpectrum(r, measured, residuals, readout);
  // what the chart shows, for a screen reader
  const edges = r.edges.filter((e) => e.channel !== null).map((e) => `${e.isotope} at channel ${num(e.channel)}`);
  $('rbs-chart').setAttribute('aria-label', `Backscattering spectrum of ${r.channels} channels, in total and by element` +
    (edges.length ? `; signals begin: ${edges.join(', ')}` : '') + (measured ? '; the measured spectrum as points' : ''));
}

// The channel under the cursor: its energies, the counts simulated, measured and their residual.
function readout(c) {
  const r = rbs.last;
  if (!r || c === null || c === undefined || c >= r.channels) return;
  const parts = [`Channel ${c}: ${num(r.edges_keV[c])} to ${num(r.edges_keV[c + 1])} keV, simulated ${num(r.total[c])} counts`];
  const m = rbs.measured?.counts;
  if (m && c < m.length) parts.push(`measured ${m[c]}, residual ${num(page.core.rbsResiduals([m[c]], [r.total[c]])[0])}`);
  setText('rbs-readout', `${parts.join(', ')}.`);
}

async function readMeasured(file) {
  setText('rbs-measured-error', '');
  if (!file) return;
  if (file.size > MeasuredBytesMax) {
    setText('rbs-measured-error', `${file.name}: larger than ${MeasuredBytesMax >> 20} MiB`);
    return;
  }
  let text;
  try {
    text = await file.text();
  } catch (e) {
    setText('rbs-measured-error', `${file.name}: cannot read (${e.message ?? e})`);
    return;
  }
  const r = page.core.rbsCounts(text);
  if (r.error) {
    setText('rbs-measured-error', `${file.name}: ${r.error}`);
    return;
  }
  rbs.measured = { name: file.name, counts: r.counts };
  // as a fit does, the spectrum takes the measured file's channels
  $('rbs-channels').value = String(r.counts.length);
  $('rbs-measured-clear').hidden = false;
  simulate();
  announce(`${file.name}: ${r.counts.length} channels overlaid.`);
}

function clearMeasured() {
  rbs.measured = null;
  $('rbs-measured').value = '';
  $('rbs-measured-clear').hidden = true;
  setText('rbs-measured-error', '');
  setText('rbs-measured-note', '');
  if (rbs.last) show(rbs.last);
}

function downloadCsv() {
  const r = page.core.rbsCsv(rbs.layers, setupBoxes());
  if (r.error) {
    setText('rbs-error', r.error);
    return;
  }
  download('spectrum.csv', new Blob([r.csv], { type: 'text/csv' }));
}

export function bindRbs() {
  // the boxes start at the command's defaults
  for (const [key, value] of Object.entries(page.core.rbsDefaults())) {
    const el = document.querySelector(`#rbs [data-setup=${key}]`);
    if (el?.type === 'checkbox') el.checked = value;
    else if (el) el.value = value;
  }
  renderLayers();
  showChoices();
  $('rbs-add-layer').addEventListener('click', () => {
    readLayers();
    // a new layer goes above a substrate, which stays the last
    const at = rbs.layers.at(-1)?.substrate ? rbs.layers.length - 1 : rbs.layers.length;
    rbs.layers.splice(at, 0, { material: '', density: '', thickness: '', substrate: false });
    renderLayers();
    $(`rbs-layer-${at}-material`).focus();
  });
  for (const el of document.querySelectorAll('#rbs [data-setup]')) {
    el.addEventListener(el.tagName === 'SELECT' || el.type === 'checkbox' ? 'change' : 'input', () => {
      showChoices();
      simulate();
    });
  }
  $('rbs-measured').addEventListener('change', (e) => readMeasured(e.target.files[0]));
  $('rbs-measured-clear').addEventListener('click', clearMeasured);
  $('rbs-csv').addEventListener('click', downloadCsv);
  let resizeTimer = 0;
  window.addEventListener('resize', () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(resizeSpectrum, 100);
  });
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', redrawSpectrum);
  simulate();
}
