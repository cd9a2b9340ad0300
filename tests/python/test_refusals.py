"""Bad input: the exception and its one-line message."""

import numpy as np
import pytest

import alpharange


def water():
    return alpharange.Table("water, liquid")


def water_with_line4(tmp, name, line):
    """Water's table written to tmp/name with line 4 (the density statement) replaced."""
    path = tmp / name
    with open(water().file, newline="") as f:
        lines = f.read().split("\r\n")
    lines[3] = line
    path.write_text("\r\n".join(lines), newline="")
    return alpharange.Table(str(path))


def without_density(tmp):
    return water_with_line4(tmp, "no-density.qec", "Mean excitation energy 75.0 eV")


def comma_density(tmp):
    return water_with_line4(tmp, "comma.qec", "Density 1,2 g/cm3, mean excitation energy 75.0 eV")


CASES = [
    # (what, call, exception, message as a regular expression)
    ("unknown material", lambda t: alpharange.Table("watr"), LookupError,
     r"^no table is called 'watr'; nearest: WATER, LIQUID"),
    ("several materials", lambda t: alpharange.Table("poly"), LookupError, r"POLYETHYLENE"),
    ("missing file", lambda t: alpharange.Table(str(t / "none.qec")), OSError,
     r"none\.qec: cannot open: No such file or directory$"),
    ("short file", lambda t: alpharange.Table(str(short_file(t))), OSError,
     r"short\.qec: has only 3 lines; a table needs 132 lines$"),
    ("bad density", lambda t: alpharange.Table("water", density=-1), ValueError, r"densit"),
    ("unknown stopping unit", lambda t: water().at(5, unit="keV/mm"), ValueError,
     r"^unknown stopping power unit 'keV/mm'; known: MeV cm2/g, MeV/\(mg/cm2\), keV/um, MeV/cm$"),
    ("unknown energy unit", lambda t: water().at(5, energy_unit="MeVv"), ValueError,
     r"^unknown energy unit 'MeVv'; known: eV, keV, MeV, GeV, MeV/u$"),
    ("stopping unit for a range", lambda t: water().range(5, unit="keV/um"), ValueError,
     r"^unknown thickness unit 'keV/um'"),
    ("unknown quantity", lambda t: water().at(5, "stopping"), ValueError,
     r"^unknown quantity 'stopping'; known: total, "),
    ("unit for the detour", lambda t: water().at(5, "detour", "um"), ValueError, r"no unit"),
    ("bad energy text", lambda t: water().at("five MeV"), ValueError, r"five MeV"),
    ("bare thickness", lambda t: alpharange.through(5.3, [("water", "1 um"), ("mylar", 12)]),
     ValueError, r"^layer 2: 12: give a unit, e\.g\. 12um or 1\.2mg/cm2$"),
    ("unknown layer material", lambda t: alpharange.through(5.3, [("unobtainium", "1 um")]),
     LookupError, r"^layer 1: no table is called 'unobtainium'"),
    ("entry energy outside", lambda t: alpharange.through(2000, [("water", "1 um")]), ValueError,
     r"^2000 MeV is outside the table of WATER, LIQUID"),
    ("length without density", lambda t: without_density(t).range(5.3, unit="um"), ValueError,
     r"no-density\.qec"),
    ("unreadable density line", lambda t: comma_density(t).range(5.3, unit="um"), ValueError,
     r"states no density \(line 4's density could not be read: 'Density 1,2 g/cm3': use a "
     r"decimal point: 1\.2\), which um needs"),
    ("layer length without density",
     lambda t: alpharange.through(5.3, [(without_density(t), "1 um")]), ValueError,
     r"^layer 1: .*no-density\.qec"),
    ("not a number", lambda t: water().at(object()), TypeError, r"object"),
    # What Python or numpy would quietly turn into NaN, 1 or a number: refused as the wrong type.
    ("None", lambda t: water().at(None), TypeError, r"got NoneType$"),
    ("a boolean", lambda t: water().at(True), TypeError, r"got bool$"),
    ("a numpy boolean", lambda t: water().range(np.True_), TypeError, r"got bool_$"),
    ("booleans", lambda t: water().columns_at(np.array([True, False])), TypeError,
     r"array of bool$"),
    ("None among numbers", lambda t: water().range_straggling([5.3, None]), TypeError,
     r"array of object$"),
    ("text among numbers", lambda t: water().energy_for_range(["0.004"]), TypeError,
     r"array of <U5$"),
    ("bare None range", lambda t: water().energy_for_range(None), TypeError, r"NoneType"),
    ("entry energy None", lambda t: alpharange.through(None, [("water", "1 um")]), TypeError,
     r"got NoneType$"),
    ("density as text", lambda t: alpharange.Table("water", density="1"), TypeError,
     r"^density is a number in g/cm3; got str$"),
    ("formula a number", lambda t: alpharange.make_table(formula=5, density=1, title="x"),
     TypeError, r"^formula is a string, e\.g\. 'H2O'; got int$"),
    ("make_table density as text",
     lambda t: alpharange.make_table(formula="H2O", density="1", title="x"), TypeError,
     r"^density is a number"),
    ("a weight as text",
     lambda t: alpharange.make_table(fractions={"H": "0.1", "O": 0.9}, density=1, title="x"),
     TypeError, r"weight"),
    ("not a layer", lambda t: alpharange.through(5.3, ["water"]), TypeError, r"pair"),
]


def short_file(tmp):
    path = tmp / "short.qec"
    path.write_text("a\nWATER\nb\n")
    return path


@pytest.mark.parametrize("what, call, exception, message", CASES, ids=[c[0] for c in CASES])
def test_refusal(tmp_path, what, call, exception, message):
    with pytest.raises(exception, match=message) as raised:
        call(tmp_path)
    assert "\n" not in str(raised.value)


def test_a_mass_thickness_needs_no_density(tmp_path):
    table = without_density(tmp_path)
    assert table.density is None
    assert table.range(5.3, unit="mg/cm2") == water().range(5.3, unit="mg/cm2")
