// The page's charts: the stopping powers of the material shown against energy, with the nearest
// row read out, and the Bragg curve through the layers; their downloads as PNG, SVG and CSV.
import uPlot from 'uplot';
import { download, savePicture } from './download.js';
import { $, page, setText, num, shown, announce } from './state.js';
import { selectRow } from './table.js';
import { tickText, thinned } from './ticks.js';

let chart = null;
let bragg = null;
let braggData = null; // the Bragg curve drawn, as the core's view of it, for its downloads
let braggMeta = {}; // the energy and layers it is drawn for, for the pictures' titles

export function chartSize(el) {
  const width = Math.max(240, Math.min(el.clientWidth || 600, 1400));
  return { width, height: Math.round(Math.min(480, Math.max(220, width * 0.6))) };
}

export function colours() {
  const dark = matchMedia('(prefers-color-scheme: dark)').matches;
  return dark
    ? { axis: '#d8dee9', grid: '#3b4252', electronic: '#88c0ff', nuclear: '#ffb86b', total: '#7ee787', beam: '#ff9ff3', mark: '#ffd23f' }
    : { axis: '#1f2328', grid: '#d0d7de', electronic: '#0550ae', nuclear: '#9a3d00', total: '#116329', beam: '#8250df', mark: '#b35900' };
}

export function axis(label, c) {
  return { label, stroke: c.axis, grid: { stroke: c.grid, width: 1 }, ticks: { stroke: c.grid },
           values: (u, splits, axisIdx) => {
             const texts = splits.map((v) => (v === null || v === undefined ? '' : tickText(v)));
             // across the bottom, a narrow chart keeps only as many numbers as fit
             return u.axes[axisIdx].side === 2 ? thinned(texts, u.bbox.width / devicePixelRatio) : texts;
           } };
}

export function renderChart() {
  const el = $('chart');
  chart?.destroy();
  chart = null;
  if (!page.current) return;
  const c = colours();
  const data = [page.current.energy_MeV, page.current.electronic_MeV_cm2_g, page.current.nuclear_MeV_cm2_g, page.current.total_MeV_cm2_g];
  chart = new uPlot({
    ...chartSize(el),
    title: page.current.material,
    scales: { x: { time: false, distr: 3 }, y: { distr: 3 } },
    axes: [axis('Kinetic energy (MeV)', c), axis('Stopping power (MeV cm²/g)', c)],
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
  if (idx === null || idx === undefined || !page.current) return;
  const row = idx + 1;
  setText('readout', `Row ${row}: energy ${shown(page.current.energy_MeV[idx], 'MeV', 'energy')}, total stopping power ${shown(page.current.total_MeV_cm2_g[idx], 'MeV cm2/g', 'stopping')}`);
  selectRow(idx);
}

// The Bragg curve as the core's view of it says (web/core/stack_binding.cpp): against depth and
// keV/µm, or mass thickness and MeV cm²/g for layers of very different densities; the peak the
// core names, where the ion stops, and the layers' boundaries.
export function drawBragg(view, message, meta = braggMeta) {
  braggData = view;
  braggMeta = meta;
  const el = $('bragg');
  bragg?.destroy();
  bragg = null;
  setText('bragg-caption', message);
  if (!view || view.depth.length < 2) return;
  const c = colours();
  const logx = $('bragg-logx').checked, logy = $('bragg-logy').checked;
  const series = [[view.depth, view.stopping]];
  if (view.beam_depth) series.push([view.beam_depth, view.beam_stopping]);
  const positive = series.map(([x, y]) => {
    const keep = x.map((xv, i) => (!logx || xv > 0) && (!logy || y[i] > 0));
    return [x.filter((_, i) => keep[i]), y.filter((_, i) => keep[i])];
  });
  const data = uPlot.join(positive);
  const { xLabel, yLabel } = braggLabels(view);
  bragg = new uPlot({
    ...chartSize(el),
    scales: { x: { time: false, distr: logx ? 3 : 1 }, y: { distr: logy ? 3 : 1 } },
    axes: [axis(xLabel, c), axis(yLabel, c)],
    series: [
      { label: `Depth (${view.depth_unit})`, value: (u, v) => (v === null ? '' : num(v)) },
      { label: 'One ion', stroke: c.total, width: 2, spanGaps: true, value: (u, v) => (v === null ? '' : num(v)) },
      ...(view.beam_depth ? [{ label: 'Beam', stroke: c.beam, width: 2, dash: [6, 4], spanGaps: true, value: (u, v) => (v === null ? '' : num(v)) }] : []),
    ],
    hooks: {
      draw: [(u) => {
        const ctx = u.ctx;
        ctx.save();
        const px = (x) => u.valToPos(x, 'x', true), py = (y) => u.valToPos(y, 'y', true);
        const vline = (x, dash) => {
          if (logx && !(x > 0)) return;
          ctx.setLineDash(dash);
          ctx.beginPath();
          ctx.moveTo(px(x), u.bbox.top);
          ctx.lineTo(px(x), u.bbox.top + u.bbox.height);
          ctx.stroke();
        };
        ctx.strokeStyle = c.grid;
        ctx.lineWidth = 2;
        for (const l of view.layers.slice(1)) vline(l.front, []);
        ctx.strokeStyle = c.mark;
        ctx.fillStyle = c.mark;
        if (view.stop !== null) vline(view.stop, [4, 4]);
        ctx.setLineDash([]);
        const k = view.peak;
        if (k >= 0 && (!logx || view.depth[k] > 0) && (!logy || view.stopping[k] > 0)) {
          ctx.beginPath();
          ctx.arc(px(view.depth[k]), py(view.stopping[k]), 5, 0, 2 * Math.PI);
          ctx.fill();
        }
        ctx.restore();
      }],
    },
  }, data, el);
  setText('bragg-caption', braggCaption(view));
}

function braggLabels(view) {
  return view.mass
    ? { xLabel: `Depth as mass thickness (${view.depth_unit})`, yLabel: `Total stopping power (${view.stopping_unit})` }
    : { xLabel: `Depth (${view.depth_unit})`, yLabel: `Total stopping power (${view.stopping_unit})` };
}

function braggCaption(view) {
  const parts = [];
  if (view.mass) parts.push('The layers differ in density more than 3 times: depth as mass thickness, stopping power per mass thickness.');
  if (view.peak_text) parts.push(`Peak ${view.peak_text} (dot).`);
  if (view.stop_text) parts.push(`Stops at ${view.stop_text} (dashed line).`);
  if (view.beam_sigma_text) parts.push(`Beam: ranges spread by σ = ${view.beam_sigma_text}.`);
  return parts.join(' ');
}

// The title of the Bragg curve's pictures: the energy and the layers.
function braggTitle() {
  const layers = (braggMeta.layers ?? []).map((l) => `${l.shown.thickness} ${l.material}`).join(', ');
  return `Bragg curve: ${braggMeta.energy ?? ''} through ${layers}`;
}

// The pictures to save, drawn by one renderer (chart-svg.js) whatever the format: the title, the
// curves, the legend and the axes with their units, on white; nothing that follows the cursor.
function tablePicture() {
  const m = page.current;
  const density = m.density_g_cm3 === null ? 'no density stated' : `density ${num(m.density_g_cm3)} g/cm³`;
  return {
    title: m.material, subtitle: `Stopping powers against kinetic energy; ${density}`,
    xLabel: 'Kinetic energy (MeV)', yLabel: 'Stopping power (MeV cm²/g)', logX: true, logY: true,
    series: [
      { name: 'Electronic', colour: '#0550ae', x: m.energy_MeV, y: m.electronic_MeV_cm2_g },
      { name: 'Nuclear', colour: '#9a3d00', x: m.energy_MeV, y: m.nuclear_MeV_cm2_g, dash: '6 4' },
      { name: 'Total', colour: '#116329', x: m.energy_MeV, y: m.total_MeV_cm2_g },
    ],
  };
}

function braggPicture() {
  const v = braggData;
  const { xLabel, yLabel } = braggLabels(v);
  return {
    title: braggTitle(), subtitle: braggCaption(v).replace(' (dot)', '').replace(' (dashed line)', ''),
    xLabel, yLabel, logX: $('bragg-logx').checked, logY: $('bragg-logy').checked,
    series: [
      { name: 'One ion', colour: '#116329', x: v.depth, y: v.stopping },
      ...(v.beam_depth ? [{ name: 'Beam', colour: '#8250df', x: v.beam_depth, y: v.beam_stopping, dash: '6 4' }] : []),
    ],
    marks: [...v.layers.slice(1).map((l) => ({ x: l.front, colour: '#8c959f' })),
      ...(v.stop !== null ? [{ x: v.stop, colour: '#b35900', dash: '4 4' }] : [])],
  };
}

function braggCsv() {
  const d = braggData;
  const lines = [
    `# ${braggTitle()}`,
    '# units: depth um; total stopping power keV/um',
    'depth_um,total_keV_um',
    ...d.depth_um.map((x, i) => `${page.core.shortest(x)},${page.core.shortest(d.stopping_keV_um[i])}`),
  ];
  return `${lines.join('\n')}\n`;
}

export function bindCharts() {
  $('bragg-logx').addEventListener('change', () => drawBragg(braggData, ''));
  $('bragg-logy').addEventListener('change', () => drawBragg(braggData, ''));
  const nothing = () => announce('There is no chart to save.');
  $('chart-png').addEventListener('click', () => (page.current ? savePicture(tablePicture(), `${page.current.material}.png`) : nothing()));
  $('chart-svg').addEventListener('click', () => (page.current ? savePicture(tablePicture(), `${page.current.material}.svg`) : nothing()));
  $('bragg-csv').addEventListener('click', () => braggData && download('bragg-curve.csv', new Blob([braggCsv()], { type: 'text/csv' })));
  $('bragg-png').addEventListener('click', () => (braggData ? savePicture(braggPicture(), 'bragg-curve.png') : nothing()));
  $('bragg-svg').addEventListener('click', () => (braggData ? savePicture(braggPicture(), 'bragg-curve.svg') : nothing()));
  let resizeTimer = 0;
  const fit = () => {
    chart?.setSize(chartSize($('chart')));
    bragg?.setSize(chartSize($('bragg')));
  };
  window.addEventListener('resize', () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(fit, 100);
  });
  // printed, the charts take the paper's width, and the screen's again afterwards
  window.addEventListener('beforeprint', fit);
  window.addEventListener('afterprint', fit);
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => { renderChart(); drawBragg(braggData, ''); });
}
