// A chart as an SVG document, the one drawing of every saved picture: a title (and a line below
// it), the curves as polylines over axes with decade (log) or evenly spaced (linear) ticks,
// vertical marks, a legend and the axis titles with their units, on white.
const W = 800, H = 560, L = 90, R = 20, T = 70, B = 70;
export const SvgWidth = W, SvgHeight = H;

// A line of text, squeezed to the picture's width when it is longer (about 0.55 em a character).
const line = (text, y, size, extra = '') => {
  const fit = String(text).length * size * 0.55 > W - 20 ? ` textLength="${W - 20}" lengthAdjust="spacingAndGlyphs"` : '';
  return `<text x="${W / 2}" y="${y}" text-anchor="middle" font-size="${size}"${fit}${extra}>${esc(text)}</text>`;
};

const esc = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

function scale(values, log) {
  const v = values.filter((x) => Number.isFinite(x) && (!log || x > 0));
  let lo = Math.min(...v), hi = Math.max(...v);
  if (log) {
    lo = Math.floor(Math.log10(lo));
    hi = Math.ceil(Math.log10(hi));
    if (hi === lo) hi += 1;
    const ticks = [];
    for (let k = lo; k <= hi; ++k) ticks.push(10 ** k);
    return { f: (x) => (Math.log10(x) - lo) / (hi - lo), ticks, label: (t) => `1e${Math.round(Math.log10(t))}` };
  }
  if (hi === lo) hi = lo + 1;
  const step = 10 ** Math.floor(Math.log10((hi - lo) / 5));
  const nice = [1, 2, 5, 10].map((m) => m * step).find((s) => (hi - lo) / s <= 8);
  lo = Math.floor(lo / nice) * nice;
  hi = Math.ceil(hi / nice) * nice;
  const ticks = [];
  for (let t = lo; t <= hi + nice / 2; t += nice) ticks.push(t);
  return { f: (x) => (x - lo) / (hi - lo), ticks, label: (t) => String(Number(t.toPrecision(6))) };
}

export function chartSvg({ title, subtitle = '', xLabel, yLabel, logX, logY, series, marks = [] }) {
  const sx = scale(series.flatMap((s) => s.x), logX);
  const sy = scale(series.flatMap((s) => s.y), logY);
  const px = (x) => L + sx.f(x) * (W - L - R);
  const py = (y) => H - B - sy.f(y) * (H - T - B);
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}" font-family="sans-serif" font-size="13">`,
    `<rect width="${W}" height="${H}" fill="#ffffff"/>`,
    line(title, 26, 16), line(subtitle, 48, 12, ' fill="#57606a"')];
  for (const t of sx.ticks) {
    out.push(`<line x1="${px(t)}" y1="${T}" x2="${px(t)}" y2="${H - B}" stroke="#d0d7de"/>`,
      `<text x="${px(t)}" y="${H - B + 18}" text-anchor="middle">${esc(sx.label(t))}</text>`);
  }
  for (const t of sy.ticks) {
    out.push(`<line x1="${L}" y1="${py(t)}" x2="${W - R}" y2="${py(t)}" stroke="#d0d7de"/>`,
      `<text x="${L - 6}" y="${py(t) + 4}" text-anchor="end">${esc(sy.label(t))}</text>`);
  }
  out.push(`<rect x="${L}" y="${T}" width="${W - L - R}" height="${H - T - B}" fill="none" stroke="#1f2328"/>`,
    `<text x="${(L + W - R) / 2}" y="${H - 24}" text-anchor="middle">${esc(xLabel)}</text>`,
    `<text transform="translate(22 ${(T + H - B) / 2}) rotate(-90)" text-anchor="middle">${esc(yLabel)}</text>`);
  for (const m of marks) {
    if (logX && !(m.x > 0)) continue;
    out.push(`<line x1="${px(m.x)}" y1="${T}" x2="${px(m.x)}" y2="${H - B}" stroke="${m.colour}" stroke-width="1.5"${m.dash ? ` stroke-dasharray="${m.dash}"` : ''}/>`);
  }
  series.forEach((s, k) => {
    const points = s.x.map((x, i) => [x, s.y[i]])
      .filter(([x, y]) => Number.isFinite(x) && Number.isFinite(y) && (!logX || x > 0) && (!logY || y > 0))
      .map(([x, y]) => `${px(x).toFixed(2)},${py(y).toFixed(2)}`).join(' ');
    out.push(`<polyline fill="none" stroke="${s.colour}" stroke-width="2"${s.dash ? ` stroke-dasharray="${s.dash}"` : ''} points="${points}"><title>${esc(s.name)}</title></polyline>`,
      `<line x1="${W - R - 150}" y1="${T + 16 + 18 * k}" x2="${W - R - 120}" y2="${T + 16 + 18 * k}" stroke="${s.colour}" stroke-width="2"${s.dash ? ` stroke-dasharray="${s.dash}"` : ''}/>`,
      `<text x="${W - R - 114}" y="${T + 20 + 18 * k}">${esc(s.name)}</text>`);
  });
  out.push('</svg>');
  return out.join('\n');
}
