// The view in the link: read back as written, and a bad link reported, never thrown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseState, formatState } from '../src/url-state.js';

test('the example link gives its material, energy and layers', () => {
  const { state, problems } = parseState('#m=water&e=5.3MeV&l=mylar:12um,air:3cm');
  assert.deepEqual(problems, {});
  assert.equal(state.material, 'water');
  assert.equal(state.energy, '5.3MeV');
  assert.deepEqual(state.layers, [{ material: 'mylar', thickness: '12um' },
                                  { material: 'air', thickness: '3cm' }]);
});

test('a layer whose material holds a comma or a colon survives its link', () => {
  const { state, problems } = parseState('#l=mylar:12um,Air%2C%20dry:1cm,Water%2C%20liquid%3Aice:2%20mm');
  assert.deepEqual(problems, {});
  assert.deepEqual(state.layers, [{ material: 'mylar', thickness: '12um' },
                                  { material: 'Air, dry', thickness: '1cm' },
                                  { material: 'Water, liquid:ice', thickness: '2 mm' }]);
  assert.equal(formatState(state), '#l=mylar:12um,Air%2C%20dry:1cm,Water%2C%20liquid%3Aice:2%20mm');
});

test('a state goes through its link unchanged', () => {
  const cases = [
    { material: 'WATER, LIQUID', energy: '2', unit: 'MeV/u', range: '40 um', projected: true,
      layers: [{ material: 'air@0.0009', thickness: '3cm' }, { material: 'a:b&c', thickness: '1 mg/cm2' }], own: [] },
    { material: 'fe', energy: '', unit: '', range: '', projected: false, layers: [], own: [] },
    { material: 'Polyvinyl chloride', energy: '1e-3', unit: 'keV', range: '', projected: false,
      layers: [{ material: '50% ß', thickness: '12µm' }], own: [] },
    // the user's own materials, whatever their titles hold
    { material: 'My: gas, 50%', energy: '5', unit: '', range: '', projected: false, layers: [{ material: 'scint', thickness: '1mm' }],
      own: [{ title: 'My: gas, 50%', composition: 'H:0.1,C:0.9', density: '0.0012', ivalue: '', gas: true },
            { title: 'scint', composition: 'C9H10', density: '1.032', ivalue: '64.7', gas: false }] },
  ];
  for (const s of cases) {
    const { state, problems } = parseState(formatState(s));
    assert.deepEqual(problems, {});
    assert.deepEqual(state, s);
  }
});

test('a bad link is reported by the part it concerns', () => {
  const table = [
    ['#m=%E0%A4%A', 'm', /percent-encoding/],
    ['#l=mylar12um', 'l', /layer 1 .*MATERIAL:THICKNESS/],
    ['#l=mylar:1um,:3cm', 'l', /layer 2/],
    ['#zz=1', 'zz', /not known/],
    [`#m=${'x'.repeat(5000)}`, 'link', /longer than/],
    ['#o=Mine:H2O:1', 'o', /not a material of your own/],
    ['#o=Mine:H2O:1::plasma', 'o', /TITLE:COMPOSITION:DENSITY:I:PHASE/],
  ];
  for (const [link, key, message] of table) {
    const { problems } = parseState(link);
    assert.match(problems[key] ?? '', message, link.slice(0, 30));
  }
  assert.deepEqual(parseState('').problems, {});
  assert.deepEqual(parseState(undefined).state.layers, []);
});
