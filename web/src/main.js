// The page: a thin front end over the calculation library in WebAssembly. Every number, unit,
// message and lookup comes from the module; the page's parts (state.js, form.js, charts.js,
// table.js) only place them. This file starts the page and keeps the view and the address in step.
import { parseState, formatState } from './url-state.js';
import { $, times, page, state, setText, shown, length, announce } from './state.js';
import {
  listMaterials, renderLists, chooseMaterial, showMaterial, storedOwn, computeOwn, showAt, showRange,
  renderLayers, readLayers, updateStack, ownNamed, makeOwn,
} from './form.js';
import { bindCharts } from './charts.js';
import { bindRbs } from './rbs.js';
import { bindTable } from './table.js';
import { bindCompare } from './compare.js';
import { bindSeries } from './energies.js';

// A page served by an earlier version's worker learns of a new one from the worker in control,
// asked at start and whenever the control changes (which may be before this module has run): it
// names its version, and the page the version it belongs to.
function announceNewVersion() {
  if (!('serviceWorker' in navigator)) return;
  const sw = navigator.serviceWorker;
  sw.addEventListener('message', (e) => {
    if (e.data?.version && e.data.version !== document.documentElement.dataset.version) {
      newVersion = true;
      setText('status', 'A new version of this page has been installed: reload the page to use it.');
    }
  });
  const ask = () => sw.controller?.postMessage('version');
  sw.addEventListener('controllerchange', ask);
  sw.startMessages();
  ask();
}
let newVersion = false;

async function start() {
  times.start = performance.now();
  announceNewVersion();
  try {
    const [{ default: create }, tables] = await Promise.all([
      import('./alpharange.mjs'),
      fetch('tables.json').then((r) => {
        if (!r.ok) throw new Error(`tables.json: ${r.status} ${r.statusText}`);
        return r.json();
      }),
    ]);
    page.core = await create({ locateFile: (f) => f });
    for (const [file, text] of tables) page.core.addBundledTable(file, text);
    for (const { file, text } of storedOwn()) page.core.addUserTable(file, text);
    times.coreReady = performance.now();
  } catch (e) {
    setText('status', `The calculation module could not be loaded: ${e.message ?? e}`);
    return;
  }
  if (!newVersion) setText('status', '');
  bind();
  listMaterials();
  restore(location.hash);
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    // asked at once to look for a new version, rather than when the browser gets round to it
    navigator.serviceWorker.register('sw.js').then((r) => r.update()).catch(() => {});
  }
}

// While the view comes from a link that could not be read whole, the address keeps that link as
// it was, so that it can be copied and reported; the first edit writes the view again.
let keepAddress = false;

export function writeUrl() {
  if (keepAddress) return;
  state.energy = $('Text3').value.trim();
  state.unit = $('energy-unit').value;
  state.own = ownNamed([state.material, ...state.layers.map((l) => l.material)]);
  const hash = formatState({ ...state, unit: state.unit === 'MeV' ? '' : state.unit });
  if (hash !== location.hash && !(hash === '' && location.hash === '')) {
    history.replaceState(null, '', hash || location.pathname + location.search);
  }
}

function restore(hash) {
  const { state: s, problems } = parseState(hash);
  const refused = makeOwn(s.own);
  if (refused) problems.o = refused;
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
  keepAddress = true;
  updateAll();
  // A link's problems beside the box each concerns; the module's own refusals stay where they are.
  const where = { m: 'material-error', u: 'energy-error', e: 'energy-error', r: 'range-error', l: 'stack-error', o: 'material-error' };
  for (const [key, message] of Object.entries(problems)) {
    const id = where[key] ?? 'material-error';
    setText(id, [$(id).textContent, message].filter(Boolean).join('; '));
  }
  const broken = Object.values(where).some((id) => $(id).textContent.trim() !== '');
  keepAddress = broken && hash.replace(/^#/, '') !== '';
  if (!keepAddress) writeUrl();
}

export function updateAll({ lists = true } = {}) {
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
    announce(`${at.material} at ${shown(at.energy_MeV, 'MeV', 'energy')}: total stopping power ${shown(at.total_MeV_cm2_g, 'MeV cm2/g', 'stopping')}, CSDA range ` +
      (at.csda_range_um !== undefined ? length(at.csda_range_um) : shown(at.csda_range_g_cm2, 'g/cm2', 'thickness')) +
      (stack ? `; ${stack.notes[0]}` : ''));
  }
}

function bind() {
  // an edit by the user ends a kept link (before the edit's own handlers write the view)
  for (const kind of ['input', 'change', 'click']) {
    document.addEventListener(kind, (e) => { if (e.isTrusted) keepAddress = false; }, true);
  }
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
  bindRbs();
  bindCharts();
  bindTable();
  bindCompare();
  bindSeries();
  window.addEventListener('hashchange', () => restore(location.hash));
}

window.addEventListener('error', (e) => { setText('status', `Something went wrong: ${e.message}`); e.preventDefault(); });
window.addEventListener('unhandledrejection', (e) => { setText('status', `Something went wrong: ${e.reason?.message ?? e.reason}`); e.preventDefault(); });

start();
