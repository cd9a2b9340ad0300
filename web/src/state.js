// What every part of the page shares: the module, the materials it lists, the rows of the
// material shown, the view (which the address keeps), and the few ways the page writes text.
export const $ = (id) => document.getElementById(id);
export const times = (window.alphaRangeTimes = {});

// The calculation module once loaded; every material it lists; the rows of the material shown.
export const page = { core: null, materials: [], current: null };

export const state = { material: '', energy: '', unit: 'MeV', range: '', projected: false, layers: [] };

let announceTimer = 0;

export function setText(id, text) {
  const el = $(id);
  if (el.textContent !== text) el.textContent = text;
}

// A number as the command's text writes it (four figures: "5.300", "0.001000"), through the core.
export function num(v) {
  return v === null || v === undefined ? '' : page.core.figures(v);
}

// A value with its unit as a person reads it ("849.7 MeV cm²/g"); kind: energy, thickness or
// stopping.
export function shown(v, unit, kind) {
  return v === null || v === undefined ? '' : page.core.valueShown(v, unit, kind);
}

// A length given in µm, in the unit its size calls for, with its spread in the same unit.
export function length(um, sigmaUm) {
  return um === null || um === undefined ? '' : page.core.lengthShown(um, sigmaUm ?? null);
}

// A list of notes written into the list element id, one item each.
export function setNotes(id, notes) {
  const el = $(id);
  const text = (notes ?? []).join('\n');
  if (el.dataset.text === text) return;
  el.dataset.text = text;
  el.replaceChildren(...(notes ?? []).map((n) => {
    const li = document.createElement('li');
    li.textContent = n;
    return li;
  }));
}

export function announce(text) {
  clearTimeout(announceTimer);
  announceTimer = setTimeout(() => setText('announce', text), 400);
}

// A table cell of text, its exact value (when a number) kept in its title for copying.
export function cell(text, exact) {
  const td = document.createElement('td');
  td.textContent = text;
  if (typeof exact === 'number') td.title = page.core.shortest(exact);
  return td;
}

export async function copy(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    announce(done);
  } catch {
    announce('The clipboard cannot be written here; use the CSV download.');
  }
}

// A select of the units of kind (energy, thickness, stopping) the module's registry lists, filled
// once: only those of only when given, selected chosen.
export function fillUnits(id, kind, chosen, only = null) {
  const select = $(id);
  if (select.options.length) return;
  for (const u of page.core.units(kind)) {
    if (only && !only.includes(u.symbol)) continue;
    select.append(new Option(u.shown, u.symbol, false, u.symbol === chosen));
  }
}
