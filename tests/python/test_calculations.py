"""The calculations over scalars and arrays: shapes, NaN outside the table, units, the stack."""

import threading
import time

import numpy as np
import pytest

import alpharange


@pytest.fixture(scope="module")
def water():
    return alpharange.Table("water, liquid")


def loglog_total(table, e):
    """The straight line in log-log through the bracketing rows, written out independently."""
    energy, total = table.energy, table.total
    i = np.clip(np.searchsorted(energy, e, side="left"), 1, 121)
    x0, x1 = np.log(energy[i - 1]), np.log(energy[i])
    y0, y1 = np.log(total[i - 1]), np.log(total[i])
    return np.exp(y0 + (y1 - y0) * (np.log(e) - x0) / (x1 - x0))


def test_total_stopping_is_the_loglog_line(water):
    rng = np.random.default_rng(7)
    e = np.exp(rng.uniform(np.log(0.001), np.log(1000), 10_000))
    np.testing.assert_allclose(water.at(e), loglog_total(water, e), rtol=2e-14)
    # At a row the line gives the row's number (to the rounding of exp(log(S))).
    np.testing.assert_allclose(water.at(water.energy), water.total, rtol=1e-15)


@pytest.mark.parametrize("name", ["water, liquid", "gold", "hydrogen"])
def test_one_column_is_the_librarys_every_column_bit_for_bit(name):
    table = alpharange.Table(name)
    rng = np.random.default_rng(11)
    e = np.concatenate(
        [
            np.exp(rng.uniform(np.log(0.001), np.log(1000), 100_000)),
            table.energy,
            np.nextafter(table.energy, 0),
            np.nextafter(table.energy, np.inf),
        ]
    )
    every = table.columns_at(e)
    for column in ("electronic", "nuclear", "total", "csda_range", "projected_range", "detour"):
        np.testing.assert_array_equal(table.at(e, column), every[column], err_msg=column)


@pytest.mark.parametrize(
    "energies",
    [[[1.0, 2.0], [3.0, 4.0]], np.arange(1, 25, dtype=np.int64).reshape(2, 3, 4), np.array(5.0), []],
    ids=["nested list", "int array 3-d", "0-d array", "empty"],
)
def test_an_array_gives_an_array_of_its_shape(water, energies):
    expected_shape = np.shape(energies)
    for result in (
        water.at(energies),
        water.range(energies, unit="um"),
        water.at(energies, "detour"),
        water.energy_for_range(energies, range_unit="um"),
    ):
        assert isinstance(result, np.ndarray) and result.dtype == np.float64
        assert result.shape == expected_shape
    flat = np.ravel(np.asarray(energies, dtype=float))
    np.testing.assert_array_equal(np.ravel(water.at(energies)), [water.at(x) for x in flat])


def test_a_scalar_gives_a_float(water):
    for energy in (5.3, 5, np.float32(5.3), np.int64(5), "5.3 MeV", "5300 keV"):
        assert type(water.at(energy)) is float
    assert water.at("5300 keV") == water.at(5.3)


def test_outside_the_table_is_nan_unless_strict(water):
    energies = np.array([0.0005, 0.001, 5.0, 1000.0, 1000.5, np.nan, -1.0, np.inf])
    inside = np.array([False, True, True, True, False, False, False, False])
    for values in (water.at(energies), water.range(energies), water.columns_at(energies)["total"]):
        np.testing.assert_array_equal(np.isnan(values), ~inside)
    assert np.isnan(water.at(2000.0))
    with pytest.raises(ValueError, match=r"^0\.0005 MeV is outside the table of WATER, LIQUID"):
        water.at(energies, strict=True)  # the first refused element
    with pytest.raises(ValueError, match=r"^1000\.5 MeV is outside"):
        water.at(energies[1:], strict=True)
    for strictly in (water.at, water.range, water.columns_at, water.range_straggling):
        with pytest.raises(ValueError, match=r"^2000 MeV is outside"):
            strictly([5.3, 2000.0], strict=True)  # the last element alone refused
    with pytest.raises(ValueError, match=r"\(0\.001 to 1000 MeV\)$"):
        water.range(2000.0, strict=True)
    big = np.full(100_000, 5.0)
    big[77_777] = 0.0001
    with pytest.raises(ValueError, match=r"^0\.0001 MeV is outside"):
        water.at(big, strict=True)  # the first refused element, from the unlocked loop


def test_energy_for_range_inverts_range(water):
    r = np.exp(np.linspace(np.log(water.csda_range[0]), np.log(water.csda_range[-1]), 5001))
    back = water.range(water.energy_for_range(r, range_unit="g/cm2"))
    np.testing.assert_allclose(back, r, rtol=1e-12)
    p = water.projected_range[[0, 60, 121]]
    np.testing.assert_allclose(
        water.range(water.energy_for_range(p, projected=True, range_unit="g/cm2"), projected=True),
        p,
        rtol=1e-12,
    )
    assert np.isnan(water.energy_for_range(water.csda_range[0] / 2, range_unit="g/cm2"))
    with pytest.raises(ValueError, match="Range|range"):
        water.energy_for_range(water.csda_range[-1] * 2, range_unit="g/cm2", strict=True)


@pytest.mark.parametrize(
    "method, pick",
    [
        ("at", lambda v: v),
        ("range", lambda v: v),
        ("range_straggling", lambda v: v),
        ("columns_at", lambda v: v["total"] if isinstance(v, np.ndarray) else v.total),
    ],
)
@pytest.mark.parametrize("shape", ["scalar", "array"])
def test_the_energy_unit_is_applied_to_scalars_and_arrays(water, method, pick, shape):
    call = getattr(water, method)
    for kev, unit in ((5300.0, "keV"), (5.3e6, "eV"), (0.0053, "GeV"), (5.3 / 4.0026, "MeV/u")):
        given = kev if shape == "scalar" else np.array([kev, kev])
        expected = pick(call(5.3 if shape == "scalar" else np.array([5.3, 5.3])))
        np.testing.assert_allclose(pick(call(given, energy_unit=unit)), expected, rtol=1e-14,
                                   err_msg=unit)


def test_energy_for_range_takes_what_range_gives(water):
    # A bare number is in g/cm2, the unit range() gives.
    for energy in (0.01, 5.3, 400.0):
        assert water.energy_for_range(water.range(energy)) == pytest.approx(energy, rel=1e-12)
    energies = np.array([[0.5, 5.3], [50.0, 900.0]])
    np.testing.assert_allclose(water.energy_for_range(water.range(energies)), energies, rtol=1e-12)
    assert water.energy_for_range(0.004) == water.energy_for_range("4 mg/cm2")


def test_units_as_worked_by_hand(water):
    # Water, 5 MeV: keV/um is MeV cm2/g x density / 10; MeV/(mg/cm2) is / 1000.
    s = water.at(5.0)
    assert water.at(5.0, unit="keV/um") == pytest.approx(s * 1.0 / 10, rel=1e-15)
    assert water.at(5.0, unit="MeV/(mg/cm2)") == pytest.approx(s / 1000, rel=1e-15)
    assert water.at(5.0, unit="MeV/cm") == pytest.approx(s, rel=1e-15)
    r = water.range(5.0)  # g/cm2
    assert water.range(5.0, unit="um") == pytest.approx(r * 1e4, rel=1e-15)
    assert water.range(5.0, unit="mg/cm2") == pytest.approx(r * 1e3, rel=1e-15)
    assert water.at(5000.0, energy_unit="keV") == s
    assert water.at(5e6, energy_unit="eV") == s
    assert water.at(0.005, energy_unit="GeV") == s
    assert water.at(1.25, energy_unit="MeV/u") == water.at(1.25 * 4.0026)
    assert water.at("1.25 MeV/u") == water.at(1.25 * 4.0026)
    e = water.energy_for_range("40 um")
    assert water.energy_for_range(40, range_unit="um") == e
    assert water.energy_for_range("4 mg/cm2") == e  # water: 40 um is 4 mg/cm2
    assert water.energy_for_range("40 um", unit="keV") == pytest.approx(e * 1000, rel=1e-15)
    assert water.range(e, unit="um") == pytest.approx(40, rel=1e-12)


def test_columns_at_gives_every_column(water):
    c = water.columns_at(5.0)
    assert isinstance(c, alpharange.Columns)
    assert c.total == water.at(5.0) and c.csda_range == water.range(5.0)
    assert c.projected_range == water.range(5.0, projected=True)
    assert c.detour == water.at(5.0, "detour") == c.projected_range / c.csda_range
    assert (c.electronic, c.nuclear) == (water.at(5.0, "electronic"), water.at(5.0, "nuclear"))
    grid = water.columns_at(np.array([[1.0, 2.0]]))
    assert grid.shape == (1, 2) and grid.dtype.names == alpharange.Columns._fields
    assert tuple(grid[0, 1]) == tuple(water.columns_at(2.0))


def test_a_large_array_runs_without_the_interpreters_lock(water):
    energies = np.full(4_000_000, 5.0)
    stamps = []
    stop = threading.Event()

    def spin():
        while not stop.is_set():
            stamps.append(time.perf_counter())

    worker = threading.Thread(target=spin)
    worker.start()
    try:
        time.sleep(0.01)
        start = time.perf_counter()
        water.at(energies)
        end = time.perf_counter()
    finally:
        stop.set()
        worker.join()
    # With the lock held through the loop, the other thread could not run in its middle half.
    quarter = (end - start) / 4
    assert sum(start + quarter < t < end - quarter for t in stamps) > 100


def test_an_ion_through_layers():
    mylar, air = alpharange.Table("mylar"), alpharange.Table("air")
    layers = alpharange.through("5.3 MeV", [("mylar", "12 um"), (air, "1 cm"), ("water", "1 mm")])
    assert [type(r) for r in layers] == [alpharange.LayerResult] * 3
    first, second, third = layers
    # The residual range method, by hand on the tables' own range and its inverse.
    t1 = 12e-4 * mylar.density
    assert first.thickness_g_cm2 == pytest.approx(t1, rel=1e-15)
    e1 = mylar.energy_for_range(mylar.range(5.3) - t1, range_unit="g/cm2")
    assert first.energy_out_MeV == pytest.approx(e1, rel=1e-12)
    assert second.energy_in_MeV == first.energy_out_MeV
    e2 = air.energy_for_range(air.range(e1) - 1 * air.density, range_unit="g/cm2")
    assert second.energy_out_MeV == pytest.approx(e2, rel=1e-12)
    assert [r.energy_deposited_MeV for r in layers] == [
        r.energy_in_MeV - r.energy_out_MeV for r in layers
    ]
    # 1 mm of water stops it: all of its energy stays there, at the depth of its range.
    assert third.stopped and third.reached and third.energy_out_MeV == 0
    assert third.stop_depth_um == pytest.approx(alpharange.Table("water").range(e2, unit="um"))
    assert (first.stopped, first.stop_depth_um) == (False, None)


def test_an_ion_stopped_early_leaves_later_layers_unreached():
    layers = alpharange.through(2.0, [("gold", "1 mm")] + [("water", "1 um")] * 1000)
    assert layers[0].stopped and layers[0].energy_deposited_MeV == 2.0
    assert all(not r.reached and r.energy_in_MeV == 0 for r in layers[1:])
    assert [r.layer for r in layers] == list(range(1, 1002))
