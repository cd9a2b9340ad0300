// A tick's number: three figures at most, in exponent form below 0.001 and from 100000 on
// ("1e-5", "2.5e-4", "0.25", "1000", "1e5"), so that a log axis's small decades never round to
// "0" and a long axis's numbers stay short.
export function tickText(v) {
  if (v === 0) return '0';
  const a = Math.abs(v);
  if (a < 1e-3 || a >= 1e5) {
    const mantissa = Number(v.toExponential(2).split('e')[0]);
    return v.toExponential(mantissa % 1 === 0 ? 0 : 1).replace('e+', 'e');
  }
  return String(Number(v.toPrecision(3)));
}

// The numbers of ticks laid side by side along width pixels: every k-th kept (the smallest k that
// leaves about minGap pixels for each), the others written "", so that a narrow axis's numbers
// never run into each other.
export function thinned(texts, width, minGap = 44) {
  const shown = texts.filter((t) => t !== '').length;
  const every = Math.max(1, Math.ceil((shown * minGap) / Math.max(width, 1)));
  let k = 0;
  return texts.map((t) => (t === '' ? '' : (k++ % every === 0 ? t : '')));
}
