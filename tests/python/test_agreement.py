"""The module and alpharange-calc on the same inputs: the same doubles (the command's CSV writes
each number in the shortest form that reads back as the same double) and the same messages."""

import csv
import io
import os
import subprocess

import numpy as np
import pytest

import alpharange

MATERIALS = ["water, liquid", "gold", "air", "hydrogen", "mylar"]


def command(*arguments, check=True):
    done = subprocess.run(
        [os.environ["ALPHARANGE_CALC"], *arguments], capture_output=True, text=True
    )
    if check and done.returncode != 0:
        raise AssertionError(f"alpharange-calc {arguments[0]}: {done.stderr}")
    return done


def csv_rows(*arguments):
    return list(csv.DictReader(io.StringIO(command(*arguments, "--csv").stdout)))


def numbers(rows, field):
    return np.array([float(r[field]) for r in rows])


@pytest.mark.parametrize("material", MATERIALS)
def test_every_column_at_random_energies(tmp_path, material):
    table = alpharange.Table(material)
    rng = np.random.default_rng(3)
    energies = np.concatenate(
        [np.exp(rng.uniform(np.log(0.001), np.log(1000), 2000)), table.energy[[0, 57, 121]]]
    )
    listing = tmp_path / "energies.txt"
    listing.write_text("".join(f"{e!r}\n" for e in energies))
    rows = csv_rows("at", material, "--energies", str(listing))
    assert len(rows) == len(energies)
    np.testing.assert_array_equal(numbers(rows, "energy_MeV"), energies)
    every = table.columns_at(energies)
    for field, column in [
        ("electronic_MeV_cm2_g", "electronic"),
        ("nuclear_MeV_cm2_g", "nuclear"),
        ("total_MeV_cm2_g", "total"),
        ("csda_range_g_cm2", "csda_range"),
        ("projected_range_g_cm2", "projected_range"),
        ("detour", "detour"),
    ]:
        expected = numbers(rows, field)
        np.testing.assert_array_equal(table.at(energies, column), expected, err_msg=field)
        np.testing.assert_array_equal(every[column], expected, err_msg=field)
    np.testing.assert_array_equal(table.range(energies), numbers(rows, "csda_range_g_cm2"))
    np.testing.assert_array_equal(numbers(rows, "density_g_cm3"), table.density)
    np.testing.assert_array_equal(table.at(energies, unit="keV/um"), numbers(rows, "total_keV_um"))
    for field, result in [
        ("csda_range_um", table.range(energies, unit="um")),
        ("projected_range_um", table.range(energies, projected=True, unit="um")),
    ]:
        np.testing.assert_array_equal(result, numbers(rows, field), err_msg=field)


@pytest.mark.parametrize("material", MATERIALS)
@pytest.mark.parametrize("projected", [False, True], ids=["csda", "projected"])
def test_energy_for_range(material, projected):
    table = alpharange.Table(material)
    span = table.projected_range if projected else table.csda_range
    ranges = np.exp(np.linspace(np.log(span[0]), np.log(span[-1]), 301))
    ranges[[0, -1]] = span[[0, -1]]  # the ends exactly, not through exp(log(x))
    middle = span[60]
    words = [f"{r!r}g/cm2" for r in ranges]
    words += [f"{middle * 1e3!r}mg/cm2", f"{middle / table.density * 1e4!r} um"]
    rows = csv_rows("range-to-energy", material, *words, *(["--projected"] if projected else []))
    mine = [table.energy_for_range(w, projected=projected) for w in words]
    np.testing.assert_array_equal(mine, numbers(rows, "energy_MeV"))
    np.testing.assert_array_equal(
        table.energy_for_range(ranges, projected=projected, range_unit="g/cm2"),
        numbers(rows, "energy_MeV")[: len(ranges)],
    )


@pytest.mark.parametrize(
    "energy, layers",
    [
        ("5.3MeV", [("mylar", "12um"), ("air", "3cm")]),
        ("8 MeV", [("gold", "2um"), ("water", "10um"), ("hydrogen", "1mg/cm2"), ("water", "1mm")]),
        ("1.5MeV/u", [("air", "1cm")] * 5 + [("mylar", "500ug/cm2")]),
        ("0.5", [("water", "0.1um"), ("water", "1.2 mg/cm2"), ("gold", "1um")]),
        # a density where the layer is, as the command reads it
        ("5.3MeV", [("mylar", "12um"), ("air@0.0024", "1cm"), ("air", "1cm")]),
    ],
)
def test_through_layers(energy, layers):
    rows = csv_rows("through", energy, *[w for layer in layers for w in layer])
    mine = alpharange.through(energy, layers)
    assert len(rows) == len(mine) == len(layers)
    for row, layer in zip(rows, mine):
        assert int(row["layer"]) == layer.layer
        assert row["material"] == layer.material
        for field in ("thickness_g_cm2", "energy_in_MeV", "energy_out_MeV", "energy_deposited_MeV"):
            assert float(row[field]) == getattr(layer, field), field
        assert row["stopped"] == ("yes" if layer.stopped else "no")
        if layer.stopped:
            assert float(row["stop_depth_um"]) == layer.stop_depth_um
        else:
            assert row["stop_depth_um"] == "" and layer.stop_depth_um is None


REFUSALS = [
    # (the command's words, the module's call)
    (["at", "watr", "5"], lambda: alpharange.Table("watr")),
    (["at", "poly", "5"], lambda: alpharange.Table("poly")),
    (["at", "qe/none.qe", "5"], lambda: alpharange.Table("qe/none.qe")),
    (["at", "water", "2000"], lambda: alpharange.Table("water").at(2000, strict=True)),
    (["at", "water", "5 furlong"], lambda: alpharange.Table("water").at("5 furlong")),
    (["range-to-energy", "water", "1km"], lambda: alpharange.Table("water").energy_for_range("1km")),
    (["range-to-energy", "water", "1m"],
     lambda: alpharange.Table("water").energy_for_range("1m", strict=True)),
    (["through", "5.3", "mylar", "12um", "air", "3"],
     lambda: alpharange.through(5.3, [("mylar", "12um"), ("air", "3")])),
    (["through", "2000", "water", "1um"], lambda: alpharange.through(2000, [("water", "1um")])),
    (["through", "5.3", "unobtainium", "1um"],
     lambda: alpharange.through(5.3, [("unobtainium", "1um")])),
    (["through", "5.3", "air@0", "1um"], lambda: alpharange.through(5.3, [("air@0", "1um")])),
    # Numbers: hex, inf, nan and a decimal comma are refused in the same words.
    (["at", "water", "0x1"], lambda: alpharange.Table("water").at("0x1")),
    (["at", "water", "inf"], lambda: alpharange.Table("water").at("inf")),
    (["at", "water", "nan MeV"], lambda: alpharange.Table("water").at("nan MeV")),
    (["at", "water", "5,3"], lambda: alpharange.Table("water").at("5,3")),
    (["range-to-energy", "water", "0x10um"],
     lambda: alpharange.Table("water").energy_for_range("0x10um")),
    (["through", "5.3", "mylar", "12,5um"], lambda: alpharange.through(5.3, [("mylar", "12,5um")])),
    (["through", "5.3", "mylar", "0x1um"], lambda: alpharange.through(5.3, [("mylar", "0x1um")])),
]


@pytest.mark.parametrize("words, call", REFUSALS, ids=[" ".join(w) for w, _ in REFUSALS])
def test_the_same_message_as_the_command(words, call):
    done = command(*words, check=False)
    assert done.returncode != 0
    message = done.stderr.strip().splitlines()[0].removeprefix("alpharange-calc: ")
    with pytest.raises((ValueError, LookupError, OSError)) as raised:
        call()
    assert str(raised.value) == message
