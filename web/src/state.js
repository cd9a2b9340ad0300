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

// A number as the program shows it ("0.000E+00"), its exact value kept for copying.
export function num(v) {
  return v === null || v === undefined ? '' : page.core.scientific(v);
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
