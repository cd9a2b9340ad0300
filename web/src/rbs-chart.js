// The backscattering spectrum drawn by uPlot: counts against channel, the total and each element's
// partial spectrum with a legend, a measured spectrum as points, and its residuals in a chart below
// that follows the same cursor. A new spectrum of the same series only replaces the data.
import uPlot from 'uplot';
import { $, num } from './state.js';
import { chartSize } from './charts.js';

let spectrum = null;
let residualChart = null;
let shape = ''; // the series and size the charts were made for
let drawn = null; // the arguments of the last drawing, to draw again in the other colours

function palette() {
  const dark = matchMedia('(prefers-color-scheme: dark)').matches;
  return dark
    ? { axis: '#d8dee9', grid: '#3b4252', total: '#e6edf3', measured: '#ffd23f', zero: '#9da7b3',
        parts: ['#88c0ff', '#ffb86b', '#7ee787', '#ff9ff3', '#c3a6ff', '#56d4dd', '#ff7b72', '#d2a8ff'] }
    : { axis: '#1f2328', grid: '#d0d7de', total: '#1f2328', measured: '#bf3989', zero: '#57606a',
        parts: ['#0550ae', '#9a3d00', '#116329', '#8250df', '#1b7c83', '#cf222e', '#6639ba'] };
}

function axis(label, c, size) {
  return { label, stroke: c.axis, grid: { stroke: c.grid, width: 1 }, ticks: { stroke: c.grid }, ...(size ? { size } : {}) };
}

// Residuals drawn within a symmetric range of at most 10 deviations: where the model is all but
// empty a residual is huge, and is drawn at the range's edge.
let residualBound = 1;
function clip(residuals) {
  const largest = residuals.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  residualBound = Math.min(Math.max(largest, 1), 10) * 1.1;
  return residuals.map((v) => Math.max(-residualBound, Math.min(residualBound, v)));
}

const shown = (u, v) => (v === null || v === undefined ? '' : num(v));
const points = (colour) => ({ stroke: colour, width: 0, paths: () => null, points: { show: true, size: 4, stroke: colour, fill: colour } });

// Draws r (the module's spectrum) with measured counts and their residuals when given; onCursor
// is called with the channel under the cursor.
export function drawSpectrum(r, measured, residuals, onCursor) {
  drawn = [r, measured, residuals, onCursor];
  const c = palette();
  const n = r.channels;
  const x = Float64Array.from({ length: n }, (_, k) => k);
  const elements = r.partials.filter((p) => p.kind === 'element');
  const data = [x, r.total, ...elements.map((p) => p.counts)];
  const measuredOnChart = measured ? Float64Array.from({ length: n }, (_, k) => (k < measured.length ? measured[k] : null)) : null;
  if (measuredOnChart) data.push(measuredOnChart);
  const el = $('rbs-chart');
  const size = chartSize(el);
  const key = JSON.stringify([elements.map((p) => p.name), !!measured, size, n]);
  if (spectrum && key === shape) {
    spectrum.setData(data);
    if (residualChart && residuals) residualChart.setData([x.subarray(0, residuals.length), clip(residuals)]);
    return;
  }
  spectrum?.destroy();
  residualChart?.destroy();
  spectrum = residualChart = null;
  shape = key;
  const sync = { key: 'rbs-spectrum' };
  spectrum = new uPlot({
    ...size,
    scales: { x: { time: false }, y: { range: (u, lo, hi) => [0, hi > 0 ? hi * 1.05 : 1] } },
    axes: [axis('Channel', c), axis('Counts a channel', c, 60)],
    series: [
      { label: 'Channel', value: (u, v) => (v === null ? '' : String(v)) },
      { label: 'Total', stroke: c.total, width: 2, value: shown },
      ...elements.map((p, k) => ({ label: p.name, stroke: c.parts[k % c.parts.length], width: 1.5, dash: k % 2 ? [6, 3] : undefined, value: shown })),
      ...(measured ? [{ label: 'Measured', ...points(c.measured), value: shown }] : []),
    ],
    cursor: { sync, drag: { x: true, y: false } },
    hooks: {
      setCursor: [(u) => onCursor(u.cursor.idx)],
      // a zoom of the spectrum zooms the residuals alike
      setScale: [(u, scale) => {
        if (scale === 'x') residualChart?.setScale('x', { min: u.scales.x.min, max: u.scales.x.max });
      }],
    },
  }, data, el);
  const box = $('rbs-residuals');
  box.hidden = !residuals;
  if (residuals) {
    residualChart = new uPlot({
      width: size.width,
      height: Math.max(170, Math.round(size.height * 0.4)),
      scales: { x: { time: false }, y: { range: () => [-residualBound, residualBound] } },
      axes: [axis('Channel', c), axis('Residual (σ)', c, 60)],
      series: [
        { label: 'Channel', value: (u, v) => (v === null ? '' : String(v)) },
        { label: '(n − y) / √y', ...points(c.measured), value: shown },
      ],
      cursor: { sync, drag: { x: false, y: false } },
      hooks: {
        drawAxes: [(u) => {
          const y = u.valToPos(0, 'y', true);
          u.ctx.save();
          u.ctx.strokeStyle = c.zero;
          u.ctx.beginPath();
          u.ctx.moveTo(u.bbox.left, y);
          u.ctx.lineTo(u.bbox.left + u.bbox.width, y);
          u.ctx.stroke();
          u.ctx.restore();
        }],
      },
    }, [x.subarray(0, residuals.length), clip(residuals)], box);
  }
}

// Draws the last spectrum again: at the section's new width, or in the other colour scheme.
export function resizeSpectrum() {
  if (drawn) {
    shape = '';
    drawSpectrum(...drawn);
  }
}

export const redrawSpectrum = resizeSpectrum;
