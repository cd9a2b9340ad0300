// The page's table: the 122 rows of the material shown, the row the chart points at, and the
// table's copy and CSV download.
import { download } from './download.js';
import { $, page, setText, num, cell, copy } from './state.js';

let selected = -1; // the row the chart's readout marks

export function renderRows() {
  const tbody = $('List1').tBodies[0];
  selected = -1;
  setText('rows-caption', `The 122 rows of ${page.current.material}`);
  const keys = ['energy_MeV', 'electronic_MeV_cm2_g', 'nuclear_MeV_cm2_g', 'total_MeV_cm2_g', 'csda_range_g_cm2', 'projected_range_g_cm2'];
  tbody.replaceChildren(...page.current.energy_MeV.map((_, i) => {
    const tr = document.createElement('tr');
    for (const k of keys) tr.append(cell(num(page.current[k][i]), page.current[k][i]));
    const td = document.createElement('td');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = 'Copy';
    b.setAttribute('aria-label', `Copy row ${i + 1}`);
    b.addEventListener('click', () => copy(keys.map((k) => page.core.shortest(page.current[k][i])).join('\t'), `Row ${i + 1} copied.`));
    td.append(b);
    tr.append(td);
    return tr;
  }));
}

// Marks row idx (from 0) as the one the chart points at.
export function selectRow(idx) {
  const rows = $('List1').tBodies[0].rows;
  rows[selected]?.removeAttribute('aria-selected');
  rows[selected]?.classList.remove('selected');
  selected = idx;
  rows[idx]?.classList.add('selected');
  rows[idx]?.setAttribute('aria-selected', 'true');
}

function tableCsv() {
  const keys = ['energy_MeV', 'electronic_MeV_cm2_g', 'nuclear_MeV_cm2_g', 'total_MeV_cm2_g', 'csda_range_g_cm2', 'projected_range_g_cm2'];
  const lines = [
    `# material: ${page.current.material} (${page.current.file.replace(/^\/tables\//, '')})`,
    `# density: ${page.current.density_g_cm3 === null ? 'none stated' : `${page.core.shortest(page.current.density_g_cm3)} g/cm3`}`,
    '# units: energy MeV; stopping powers MeV cm2/g; ranges g/cm2',
    keys.join(','),
    ...page.current.energy_MeV.map((_, i) => keys.map((k) => page.core.shortest(page.current[k][i])).join(',')),
  ];
  return `${lines.join('\n')}\n`;
}

export function bindTable() {
  $('table-csv').addEventListener('click', () => page.current && download(`${page.current.material}.csv`, new Blob([tableCsv()], { type: 'text/csv' })));
  $('table-copy').addEventListener('click', () => page.current && copy(tableCsv(), 'The table was copied.'));
}
