// Comparing: several materials and quantities (electronic, nuclear and total stopping power, CSDA
// and projected range) against energy on one chart with a legend, stopping powers on the left
// axis and ranges on the right, in the units chosen, on log or linear axes; the chart saved as a
// picture and its data as CSV. The values and units come from the module (columnsIn, units).
import uPlot from 'uplot';
import { download, csvField, savePicture } from './download.js';
import { $, page, setText, num, announce, fillUnits } from './state.js';
import { chartSize, colours, axis } from './charts.js';

const quantities = [
  { key: 'electronic', name: 'electronic', range: false, dash: [] },
  { key: 'nuclear', name: 'nuclear', range: false, dash: [2, 3] },
  { key: 'total', name: 'total', range: false, dash: [] },
  { key: 'csda', name: 'CSDA range', range: true, dash: [8, 4] },
  { key: 'projected', name: 'projected range', range: true, dash: [3, 3, 8, 3] },
];
const palette = { light: ['#0550ae', '#9a3d00', '#116329', '#8250df', '#b3261e', '#1b7c83'],
                  dark: ['#88c0ff', '#ffb86b', '#7ee787', '#d2a8ff', '#ff8a80', '#76e3ea'] };

let chart = null;
let chosen = []; // the materials added, by the name typed; none: the material shown
let drawn = null; // what the chart shows, for its downloads

// The series the controls ask for, each material's values from the module.
function gather() {
  const names = chosen.length ? chosen : (page.current ? [page.current.file] : []);
  const wanted = quantities.filter((q) => $(`compare-${q.key}`).checked);
  const stopping = $('compare-stopping-unit').value, range = $('compare-range-unit').value;
  const energyUnit = $('compare-energy-unit').value;
  const perMeV = page.core.inUnit(1, energyUnit, 'energy');
  const materials = [], refused = [];
  for (const name of names) {
    const c = page.core.columnsIn(name, null, stopping, range);
    if (c.error) refused.push(c.error);
    else materials.push(c);
  }
  return { materials, refused, wanted, energyUnit, perMeV,
           stoppingShown: $('compare-stopping-unit').selectedOptions[0]?.text ?? stopping,
           rangeShown: $('compare-range-unit').selectedOptions[0]?.text ?? range };
}

export function renderCompare() {
  if (!page.core) return;
  const el = $('compare-chart');
  chart?.destroy();
  chart = null;
  drawn = null;
  const g = gather();
  setText('compare-error', g.refused.join('; '));
  renderChosen();
  if (!g.materials.length || !g.wanted.length) {
    setText('compare-caption', g.wanted.length ? 'Choose a material to compare.' : 'Choose a quantity to draw.');
    return;
  }
  const dark = matchMedia('(prefers-color-scheme: dark)').matches;
  const c = colours();
  const logx = $('compare-logx').checked, logy = $('compare-logy').checked;
  const series = [], columns = [];
  g.materials.forEach((m, i) => {
    const x = m.energy_MeV.map((e) => e * g.perMeV);
    for (const q of g.wanted) {
      const keep = x.map((xv, k) => (!logx || xv > 0) && (!logy || m[q.key][k] > 0));
      columns.push([x.filter((_, k) => keep[k]), m[q.key].filter((_, k) => keep[k])]);
      series.push({ material: m.material, quantity: q, colour: palette[dark ? 'dark' : 'light'][i % 6],
                    printColour: palette.light[i % 6], values: m[q.key], x });
    }
  });
  const hasS = g.wanted.some((q) => !q.range), hasR = g.wanted.some((q) => q.range);
  const sLabel = `Stopping power (${g.stoppingShown})`, rLabel = `Range (${g.rangeShown})`;
  const xLabel = `Kinetic energy (${g.energyUnit})`;
  chart = new uPlot({
    ...chartSize(el),
    scales: { x: { time: false, distr: logx ? 3 : 1 }, S: { distr: logy ? 3 : 1 }, R: { distr: logy ? 3 : 1 } },
    axes: [axis(xLabel, c),
      ...(hasS ? [{ ...axis(sLabel, c), scale: 'S' }] : []),
      ...(hasR ? [{ ...axis(rLabel, c), scale: 'R', side: 1, grid: { show: !hasS } }] : [])],
    series: [
      { label: `Energy (${g.energyUnit})`, value: (u, v) => (v === null ? '' : num(v)) },
      ...series.map((s) => ({ label: `${s.material}: ${s.quantity.name}`, stroke: s.colour, width: 2, dash: s.quantity.dash,
                             scale: s.quantity.range ? 'R' : 'S', spanGaps: true, value: (u, v) => (v === null ? '' : num(v)) })),
    ],
    cursor: { drag: { x: false, y: false } },
  }, uPlot.join(columns), el);
  drawn = { g, series, xLabel, sLabel, rLabel, logx, logy, hasS, hasR };
  setText('compare-caption', `${g.materials.map((m) => m.material).join(', ')}: ${g.wanted.map((q) => q.name).join(', ')} against kinetic energy` +
    (hasS ? `; stopping powers in ${g.stoppingShown}` : '') + (hasR ? `${hasS ? ' (left axis)' : ''}; ranges in ${g.rangeShown}${hasS ? ' (right axis)' : ''}` : '') + '.');
}

function renderChosen() {
  $('compare-list').replaceChildren(...chosen.map((name, i) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = `Remove ${name}`;
    b.addEventListener('click', () => {
      chosen.splice(i, 1);
      renderCompare();
    });
    li.append(b);
    return li;
  }));
}

function add() {
  const name = $('compare-material').value.trim();
  if (!name) return;
  const c = page.core.columnsIn(name, null, 'MeV cm2/g', 'g/cm2');
  if (c.error) {
    setText('compare-error', c.error);
    return;
  }
  if (!chosen.length && page.current && page.current.file !== c.file) chosen.push(page.current.material);
  if (!chosen.some((n) => page.core.columnsIn(n, null, 'MeV cm2/g', 'g/cm2').file === c.file)) chosen.push(c.material);
  $('compare-material').value = '';
  renderCompare();
  announce(`${c.material} added to the comparison.`);
}

// The picture: one colour a material, one dash a quantity; stopping powers and ranges on one
// chart only when one kind is drawn (a picture has one value axis).
function picture() {
  const { g, series, xLabel, sLabel, rLabel, logx, logy, hasS, hasR } = drawn;
  const kind = hasS ? (s) => !s.quantity.range : () => true;
  const shown = series.filter(kind);
  const svgDash = (d) => (d.length ? d.join(' ') : undefined);
  return {
    title: `${g.materials.map((m) => m.material).join(', ')}`,
    subtitle: `${shown.map((s) => s.quantity.name).filter((v, i, a) => a.indexOf(v) === i).join(', ')} against kinetic energy` +
      (hasS && hasR ? ' (ranges are in the CSV)' : ''),
    xLabel, yLabel: hasS ? sLabel : rLabel, logX: logx, logY: logy,
    series: shown.map((s) => ({ name: `${s.material}: ${s.quantity.name}`, colour: s.printColour, x: s.x, y: s.values, dash: svgDash(s.quantity.dash) })),
  };
}

function csv() {
  const { g } = drawn;
  const lines = [`# materials: ${g.materials.map((m) => `${m.material} (${m.file.replace(/^\/tables\//, '')})`).join('; ')}`,
    `# units: energy MeV; stopping powers ${g.materials[0].stopping_unit}; ranges ${g.materials[0].range_unit}`,
    ['material', 'energy_MeV', ...quantities.map((q) => q.key)].join(',')];
  for (const m of g.materials) {
    m.energy_MeV.forEach((e, k) => lines.push([csvField(m.material), page.core.shortest(e), ...quantities.map((q) => page.core.shortest(m[q.key][k]))].join(',')));
  }
  return `${lines.join('\n')}\n`;
}

export function bindCompare() {
  fillUnits('compare-stopping-unit', 'stopping', 'MeV cm2/g');
  fillUnits('compare-range-unit', 'thickness', 'g/cm2');
  fillUnits('compare-energy-unit', 'energy', 'MeV', ['keV', 'MeV', 'MeV/u']);
  for (const id of ['compare-stopping-unit', 'compare-range-unit', 'compare-energy-unit', 'compare-logx', 'compare-logy',
    ...quantities.map((q) => `compare-${q.key}`)]) {
    $(id).addEventListener('change', renderCompare);
  }
  $('compare-add').addEventListener('click', add);
  $('compare-material').addEventListener('keydown', (e) => { if (e.key === 'Enter') add(); });
  const nothing = () => announce('There is no chart to save.');
  $('compare-png').addEventListener('click', () => (drawn ? savePicture(picture(), 'comparison.png') : nothing()));
  $('compare-svg').addEventListener('click', () => (drawn ? savePicture(picture(), 'comparison.svg') : nothing()));
  $('compare-csv').addEventListener('click', () => (drawn ? download('comparison.csv', new Blob([csv()], { type: 'text/csv' })) : nothing()));
  window.addEventListener('resize', () => chart?.setSize(chartSize($('compare-chart'))));
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', renderCompare);
}
