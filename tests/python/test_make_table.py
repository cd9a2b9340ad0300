"""A table made from a description: the file alpharange-tables writes, byte for byte."""

import os
import subprocess

import numpy as np
import pytest

import alpharange

WATER = dict(density=1.0, ivalue=75, title="water, liquid")


def tables_tool(tmp_path, *arguments):
    path = tmp_path / "by-the-command.qec"
    subprocess.run(
        [os.environ["ALPHARANGE_TABLES_TOOL"], *arguments, "--output", str(path)],
        check=True,
        capture_output=True,
    )
    return path


@pytest.mark.parametrize(
    "description, arguments",
    [
        (dict(formula="H2O", **WATER), ["--formula", "H2O"]),
        (dict(fractions="H:0.111894,O:0.888106", **WATER), ["--fractions", "H:0.111894,O:0.888106"]),
        (
            dict(formula="N2", density=0.00125, ivalue=82, gas=True, title="Nitrogen gas"),
            ["--formula", "N2", "--gas"],
        ),
    ],
    ids=["formula", "fractions", "gas"],
)
def test_the_written_file_is_the_commands(tmp_path, description, arguments):
    numbers = ["--density", str(description["density"]), "--ivalue", str(description["ivalue"])]
    expected = tables_tool(tmp_path, *arguments, *numbers, "--title", description["title"])
    written = tmp_path / "by-the-module.qec"
    table = alpharange.make_table(**description, output=written)
    assert written.read_bytes() == expected.read_bytes()
    from_file = alpharange.Table(str(expected))
    in_memory = alpharange.make_table(**description)
    for made in (table, in_memory):
        assert made.title == from_file.title and made.density == from_file.density
        for column in ("energy", "electronic", "nuclear", "total", "csda_range", "projected_range"):
            np.testing.assert_array_equal(getattr(made, column), getattr(from_file, column))
    assert in_memory.range(5.3, unit="um") == from_file.range(5.3, unit="um")


def test_fractions_as_a_mapping_are_the_fractions_text():
    text = alpharange.make_table(fractions="H:0.111894,O:0.888106", **WATER)
    mapping = alpharange.make_table(fractions={"H": 0.111894, "O": 0.888106}, **WATER)
    np.testing.assert_array_equal(text.total, mapping.total)


@pytest.mark.parametrize(
    "description, exception, message",
    [
        (dict(formula="Xx2", **WATER), ValueError, r"^formula \"Xx2\": unknown element 'Xx'$"),
        (dict(formula="H2O", fractions="H:1", **WATER), ValueError, "either a formula or"),
        (dict(formula="H2O", density=-1, ivalue=75, title="w"), ValueError,
         r"^density \"-1\" must be a number above 0 \(g/cm3\)$"),
        (dict(formula="H2O", density=1, ivalue=5, title="w"), ValueError,
         r"^mean excitation energy \"5\" must be a number from 10 to 2000 \(eV\)$"),
        (dict(formula="H2O", density=1, title="w"), ValueError, "mean excitation energy"),
        (dict(formula="H2O", density=1, ivalue=75, title="a\nb"), ValueError, "one line"),
    ],
    ids=["unknown element", "both", "density", "ivalue", "no ivalue", "title"],
)
def test_a_bad_description_is_refused(description, exception, message):
    with pytest.raises(exception, match=message):
        alpharange.make_table(**description)


def test_an_unwritable_output_leaves_nothing(tmp_path):
    target = tmp_path / "missing-folder" / "w.qec"
    with pytest.raises(OSError, match="missing-folder"):
        alpharange.make_table(formula="H2O", **WATER, output=target)
    assert not (tmp_path / "missing-folder").exists()
