"""Straggling in the module: the same doubles as alpharange-calc, shapes and NaN, the composition
given, and refusals."""

import csv
import io
import os
import pathlib
import subprocess

import numpy as np
import pytest

import alpharange


def calc_csv(*arguments):
    done = subprocess.run(
        [os.environ["ALPHARANGE_CALC"], *arguments, "--csv"], capture_output=True, text=True
    )
    assert done.returncode == 0, done.stderr
    return list(csv.DictReader(io.StringIO(done.stdout)))


@pytest.mark.parametrize("material", ["water, liquid", "gold", "air"])
def test_range_straggling_is_the_commands(tmp_path, material):
    table = alpharange.Table(material)
    energies = np.exp(np.random.default_rng(17).uniform(np.log(0.001), np.log(1000), 500))
    listing = tmp_path / "energies.txt"
    listing.write_text("".join(f"{e!r}\n" for e in energies))
    rows = calc_csv("at", material, "--energies", str(listing))
    expected = np.array([float(r["range_straggling_g_cm2"]) for r in rows])
    np.testing.assert_array_equal(table.range_straggling(energies), expected)
    expected_um = np.array([float(r["range_straggling_um"]) for r in rows])
    np.testing.assert_array_equal(table.range_straggling(energies, "um"), expected_um)


def test_shapes_units_and_nan():
    water = alpharange.Table("water, liquid")
    sigma = water.range_straggling(5.3, "um")
    assert isinstance(sigma, float) and 0.005 < sigma / water.range(5.3, unit="um") < 0.03
    assert water.range_straggling("5.3 MeV", "um") == sigma
    assert water.range_straggling(5300, "um", energy_unit="keV") == sigma
    grid = water.range_straggling(np.array([[1.0, 5.3], [2000.0, 0.5]]))
    assert grid.shape == (2, 2) and np.isnan(grid[1, 0]) and not np.isnan(grid[1, 1])
    with pytest.raises(ValueError, match="outside the table"):
        water.range_straggling(2000.0, strict=True)


def test_through_gives_the_spread_of_each_layer():
    layers = alpharange.through(5.3, [("mylar", "12 um"), ("air", "3 cm")])
    rows = calc_csv("through", "5.3", "mylar", "12um", "air", "3cm")
    assert layers[0].energy_out_sigma_MeV == float(rows[0]["energy_out_sigma_MeV"])
    assert layers[0].stop_depth_sigma_um is None
    assert layers[1].stopped and layers[1].energy_out_sigma_MeV is None
    assert layers[1].stop_depth_sigma_um == float(rows[1]["stop_depth_sigma_um"])
    assert layers[1].stop_depth_sigma_g_cm2 > 0


def test_a_table_without_composition(tmp_path, built_tables):
    text = (built_tables / "qec" / "Water, liquid.qec").read_bytes().split(b"\r\n")
    text[2] = b""
    bare = tmp_path / "bare.qec"
    bare.write_bytes(b"\r\n".join(text))
    table = alpharange.Table(str(bare))
    with pytest.raises(ValueError, match="states no composition on line 3"):
        table.range_straggling(5.3)
    water = alpharange.Table("water, liquid")
    assert table.range_straggling(5.3, composition="H2O") == pytest.approx(
        water.range_straggling(5.3), rel=1e-4
    )
    with pytest.raises(ValueError, match="unknown element"):
        table.range_straggling(5.3, composition="Qq2")
    layers = alpharange.through(5.3, [("water, liquid", "5 um"), (str(bare), "5 um")])
    assert layers[0].energy_out_sigma_MeV > 0 and layers[1].energy_out_sigma_MeV is None
