"""The module's units against the README's table of units: each is taken, converts by the factor
the table gives, and is named in the docstrings."""

import pathlib
import re

import numpy as np
import pytest

import alpharange

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def readme_units():
    """(kind, symbol, factor, base unit) of each row of the README's table under "## Units"."""
    section = README.read_text(encoding="utf-8").split("\n## Units\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 5 or not cells[1].startswith("`"):
            continue
        factor, base = re.match(r"(\S+) ([^,]+)", cells[4]).groups()
        rows.append((cells[0], cells[1].strip("`"), float(factor), base))
    return rows


UNITS = readme_units()
ENERGIES = np.array([0.01, 0.7, 5.3, 300.0])


@pytest.fixture(scope="module")
def mylar():
    # a density other than 1 g/cm3, so that a length converted without it is caught
    table = alpharange.Table("mylar")
    assert table.density == pytest.approx(1.4, rel=0.01)
    return table


def test_the_readme_has_every_kind():
    assert {kind for kind, *_ in UNITS} == {"energy", "thickness", "stopping power"}


@pytest.mark.parametrize("kind, symbol, factor, base", UNITS, ids=[u[1] for u in UNITS])
def test_each_unit_converts_by_its_factor(mylar, kind, symbol, factor, base):
    # the value in the unit times the README's factor is the value in the base unit, for a
    # scalar and for an array alike
    if kind == "energy":
        for given in (ENERGIES[2], ENERGIES):
            np.testing.assert_allclose(
                mylar.at(np.divide(given, factor), energy_unit=symbol), mylar.at(given),
                rtol=1e-13)
        assert mylar.energy_for_range(mylar.range(5.3), unit=symbol) * factor == \
            pytest.approx(5.3, rel=1e-12)
        return
    if kind == "thickness":
        calls = [lambda u: mylar.range(ENERGIES, unit=u),
                 lambda u: mylar.range(ENERGIES, projected=True, unit=u),
                 lambda u: mylar.range_straggling(ENERGIES, unit=u),
                 lambda u: np.array([mylar.range(float(e), unit=u) for e in ENERGIES])]
    else:
        calls = [lambda u: mylar.at(ENERGIES, unit=u),
                 lambda u: mylar.at(ENERGIES, "electronic", unit=u),
                 lambda u: np.array([mylar.at(float(e), unit=u) for e in ENERGIES])]
    for call in calls:
        np.testing.assert_allclose(call(symbol) * factor, call(base), rtol=1e-14)
    if kind == "thickness":  # and back, from an array and from a scalar in the unit
        ranges = mylar.range(ENERGIES, unit=symbol)
        np.testing.assert_allclose(mylar.energy_for_range(ranges, range_unit=symbol), ENERGIES,
                                   rtol=1e-12)
        assert mylar.energy_for_range(float(ranges[2]), range_unit=symbol) == \
            pytest.approx(ENERGIES[2], rel=1e-12)


def test_the_docstrings_name_every_unit():
    # the package's list of units, and at()'s of the units its arguments take
    at = " ".join(alpharange.Table.at.__doc__.split())
    for kind, symbol, _, _ in UNITS:
        named = re.compile(rf"[ (\"]{re.escape(symbol)}[,.)\"\s]")
        assert named.search(alpharange.__doc__), symbol
        assert named.search(at), symbol
