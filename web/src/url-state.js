// The view in the address's fragment, so that a link reproduces it:
//   #m=water&e=5.3&u=MeV&r=40um&p=projected&l=mylar:12um,air@0.0009:3cm
// m material, e energy and u its unit, r a range (p=projected for the projected range), l the
// layers as MATERIAL:THICKNESS separated by commas (a material may carry @G_CM3), and o, once for
// each of the user's own materials the view names, TITLE:COMPOSITION:DENSITY:I:PHASE (I may be
// empty; PHASE gas or condensed), so that the link works where that material was never made.
// Only the shape is read here; what the values mean, and whether they are right, the module says.

const MaxFragment = 4000;

// The state a fragment gives, and what could not be read of it (key: message).
export function parseState(fragment) {
  const state = { material: '', energy: '', unit: '', range: '', projected: false, layers: [], own: [] };
  const problems = {};
  let text = String(fragment ?? '').replace(/^#/, '');
  if (text.length > MaxFragment) {
    problems.link = `the link is longer than ${MaxFragment} characters; its view was not restored`;
    return { state, problems };
  }
  // Each value is decoded only after it is split at its separators: a layer's material may hold a
  // comma or a colon ("Air, dry"), which the link carries percent-encoded.
  const decode = (raw) => decodeURIComponent(raw.replace(/\+/g, ' '));
  for (const part of text.split('&')) {
    if (part === '') continue;
    const eq = part.indexOf('=');
    const key = eq < 0 ? part : part.slice(0, eq);
    const raw = eq < 0 ? '' : part.slice(eq + 1);
    const bad = () => `'${part.slice(0, 40)}' in the link is not valid percent-encoding`;
    let value;
    try {
      value = decode(raw);
    } catch {
      problems[key] = bad();
      continue;
    }
    switch (key) {
      case 'm': state.material = value; break;
      case 'e': state.energy = value; break;
      case 'u': state.unit = value; break;
      case 'r': state.range = value; break;
      case 'p': state.projected = value === 'projected'; break;
      case 'l':
        for (const [i, item] of raw.split(',').entries()) {
          if (decode(item).trim() === '') continue;
          const colon = item.lastIndexOf(':');
          if (colon <= 0) {
            problems.l = `layer ${i + 1} of the link: '${decode(item).slice(0, 40)}' is not MATERIAL:THICKNESS`;
            continue;
          }
          state.layers.push({ material: decode(item.slice(0, colon)), thickness: decode(item.slice(colon + 1)) });
        }
        break;
      case 'o': {
        const fields = raw.split(':').map(decode);
        if (fields.length !== 5 || !fields[0] || !fields[1] || !['gas', 'condensed'].includes(fields[4])) {
          problems.o = `'${value.slice(0, 40)}' in the link is not a material of your own (TITLE:COMPOSITION:DENSITY:I:PHASE)`;
          break;
        }
        const [title, composition, density, ivalue, phase] = fields;
        state.own.push({ title, composition, density, ivalue, gas: phase === 'gas' });
        break;
      }
      default:
        problems[key] = `the link's '${key.slice(0, 20)}' is not known (m, e, u, r, p, l, o)`;
    }
  }
  return { state, problems };
}

// The fragment of a state: only what is set, in a fixed order.
export function formatState(state) {
  const enc = (v) => encodeURIComponent(v).replace(/%40/g, '@').replace(/%2F/gi, '/');
  const parts = [];
  if (state.material) parts.push(`m=${enc(state.material)}`);
  if (state.energy) parts.push(`e=${enc(state.energy)}`);
  if (state.unit) parts.push(`u=${enc(state.unit)}`);
  if (state.range) parts.push(`r=${enc(state.range)}`);
  if (state.projected) parts.push('p=projected');
  const layers = (state.layers ?? []).filter((l) => l.material || l.thickness);
  if (layers.length) {
    parts.push(`l=${layers.map((l) => `${enc(l.material)}:${enc(l.thickness)}`).join(',')}`);
  }
  for (const o of state.own ?? []) {
    const plain = (v) => encodeURIComponent(v);
    parts.push(`o=${[o.title, o.composition, o.density, o.ivalue ?? '', o.gas ? 'gas' : 'condensed'].map(plain).join(':')}`);
  }
  return parts.length ? `#${parts.join('&')}` : '';
}
