// The page's charts: the stopping powers of the material shown against energy, with the nearest
// row read out, and the Bragg curve through the layers; their downloads as PNG, SVG and CSV.
import uPlot from 'uplot';
import { chartSvg } from './chart-svg.js';
import { download } from './download.js';
import { $, page, state, setText, num, announce } from './state.js';
import { energyText } from './form.js';
import { selectRow } from './table.js';

let chart = null;
let bragg = null;
let braggData = null; // the Bragg curve drawn, for its downloads

export function chartSize(el) {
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
  if (idx === null || idx === undefined || !page.current) return;
  const row = idx + 1;
  setText('readout', `Row ${row}: energy ${num(page.current.energy_MeV[idx])} MeV, total stopping power ${num(page.current.total_MeV_cm2_g[idx])} MeV cm2/g`);
  selectRow(idx);
}

export function drawBragg(curve, message) {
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

export function pngOf(u, name) {
  if (!u) return announce('There is no chart to download.');
  u.ctx.canvas.toBlob((blob) => download(`${name}.png`, blob));
}

function braggCsv() {
  const d = braggData;
  const lines = [
    `# Bragg curve: ${state.layers.map((l) => `${l.material} ${l.thickness}`).join(', ')}; entry energy ${energyText().text}`,
    '# units: depth um; total stopping power keV/um',
    'depth_um,total_keV_um',
    ...d.depth_um.map((x, i) => `${page.core.shortest(x)},${page.core.shortest(d.stopping_keV_um[i])}`),
  ];
  return `${lines.join('\n')}\n`;
}

export function bindCharts() {
  $('bragg-logx').addEventListener('change', () => drawBragg(braggData, ''));
  $('bragg-logy').addEventListener('change', () => drawBragg(braggData, ''));
  $('chart-png').addEventListener('click', () => pngOf(chart, page.current?.material ?? 'chart'));
  $('chart-svg').addEventListener('click', () => page.current && download(`${page.current.material}.svg`, new Blob([chartSvg({
    title: page.current.material, xLabel: 'Kinetic energy (MeV)', yLabel: 'Stopping power (MeV cm2/g)', logX: true, logY: true,
    series: [
      { name: 'Electronic', colour: '#0550ae', x: page.current.energy_MeV, y: page.current.electronic_MeV_cm2_g },
      { name: 'Nuclear', colour: '#9a3d00', x: page.current.energy_MeV, y: page.current.nuclear_MeV_cm2_g, dash: '6 4' },
      { name: 'Total', colour: '#116329', x: page.current.energy_MeV, y: page.current.total_MeV_cm2_g },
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
