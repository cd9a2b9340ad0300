// Values at many energies for the material shown: a range of energies in equal steps (of the
// energy or its logarithm) or a typed list, every column in the units chosen, and its CSV at full
// precision. The energies and the values come from the module (energies, columnsIn).
import { download } from './download.js';
import { $, page, setText, num, cell, fillUnits } from './state.js';

let shown = null; // the values in the table, for the CSV

export function renderSeries() {
  if (!page.core) return;
  const tbody = $('series-result').tBodies[0];
  shown = null;
  setText('series-error', '');
  const clear = (why) => {
    tbody.replaceChildren();
    setText('series-caption', why);
  };
  if (!page.current) return clear('Choose a material.');
  const unit = $('series-unit').value;
  const list = $('series-list').value.trim();
  const asked = list ? { list } : { from: $('series-from').value, to: $('series-to').value, count: $('series-count').value.trim(), log: $('series-spacing').value === 'log' };
  const energies = page.core.energies(asked, unit);
  if (energies.error) {
    setText('series-error', energies.error);
    return clear('');
  }
  const stopping = $('series-stopping-unit').value, range = $('series-range-unit').value;
  const c = page.core.columnsIn(page.current.file, energies, stopping, range);
  if (c.error) {
    setText('series-error', c.error);
    return clear('');
  }
  const perMeV = page.core.inUnit(1, unit, 'energy');
  const unitShown = $('series-unit').selectedOptions[0].text;
  const keys = ['electronic', 'nuclear', 'total', 'csda', 'projected', 'detour'];
  const head = $('series-result').tHead.rows[0].cells;
  head[0].textContent = `Energy (${unitShown})`;
  for (const k of [1, 2, 3]) head[k].textContent = `${['S elec.', 'S nucl.', 'S total'][k - 1]} (${c.stopping_unit})`;
  head[4].textContent = `CSDA range (${c.range_unit})`;
  head[5].textContent = `Proj. range (${c.range_unit})`;
  tbody.replaceChildren(...c.energy_MeV.map((e, i) => {
    const tr = document.createElement('tr');
    tr.append(cell(num(e * perMeV), e), ...keys.map((k) => cell(num(c[k][i]), c[k][i])));
    return tr;
  }));
  shown = { ...c, unit: $('series-unit').value, perMeV };
  setText('series-caption', `${c.energy_MeV.length} energies in ${c.material}`);
}

function seriesCsv() {
  const s = shown;
  const lines = [
    `# material: ${s.material} (${s.file.replace(/^\/tables\//, '')})`,
    `# density: ${s.density_g_cm3 === null ? 'none stated' : `${page.core.shortest(s.density_g_cm3)} g/cm3`}`,
    `# units: energy MeV; stopping powers ${s.stopping_unit}; ranges ${s.range_unit}`,
    'energy_MeV,electronic,nuclear,total,csda_range,projected_range,detour',
    ...s.energy_MeV.map((e, i) => [e, s.electronic[i], s.nuclear[i], s.total[i], s.csda[i], s.projected[i], s.detour[i]]
      .map((v) => page.core.shortest(v)).join(',')),
  ];
  return `${lines.join('\n')}\n`;
}

export function bindSeries() {
  fillUnits('series-unit', 'energy', 'MeV');
  fillUnits('series-stopping-unit', 'stopping', 'MeV cm2/g');
  fillUnits('series-range-unit', 'thickness', 'g/cm2');
  for (const id of ['series-from', 'series-to', 'series-count', 'series-list']) $(id).addEventListener('input', renderSeries);
  for (const id of ['series-spacing', 'series-unit', 'series-stopping-unit', 'series-range-unit']) $(id).addEventListener('change', renderSeries);
  $('series-csv').addEventListener('click', () => shown && download(`${shown.material} values.csv`, new Blob([seriesCsv()], { type: 'text/csv' })));
}
