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
        (dict(formula="C2H6O", density=0.789, title="Ethanol"), ["--formula", "C2H6O"]),
    ],
    ids=["formula", "fractions", "gas", "mean excitation energy by rule"],
)
def test_the_written_file_is_the_commands(tmp_path, description, arguments):
    numbers = ["--density", str(description["density"])]
    if "ivalue" in description:
        numbers += ["--ivalue", str(description["ivalue"])]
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
        (dict(formula="H2O", density=1, ivalue=75, title="a\nb"), ValueError, "one line"),
        # what no reader would take back is not made, in the reader's words
        (dict(formula="H2O", density=1, title="A" * 65600), ValueError,
         r"^the table: line 2: longer than 65536 bytes$"),
        (dict(formula="HU1000000", density=19, title="w"), ValueError,
         r"^the table: line 3: the fraction of H is not a number in \(0, 1\]"),
        (dict(formula="H2O", density=1), ValueError, r"^the title is missing$"),
        (dict(formula="H2O", title="w"), ValueError, r"^the density is missing \(g/cm3\)$"),
    ],
    ids=["unknown element", "both", "density", "ivalue", "title", "title too long",
         "fraction too small", "no title", "no density"],
)
def test_a_bad_description_is_refused(description, exception, message):
    with pytest.raises(exception, match=message):
        alpharange.make_table(**description)


def test_an_unwritable_output_leaves_nothing(tmp_path):
    # A missing folder is made, as the command makes it; one below a plain file cannot be.
    (tmp_path / "plain-file").write_text("keep me")
    target = tmp_path / "plain-file" / "w.qec"
    with pytest.raises(OSError, match="plain-file: cannot create folder"):
        alpharange.make_table(formula="H2O", **WATER, output=target)
    assert (tmp_path / "plain-file").read_text() == "keep me"
    made = alpharange.make_table(formula="H2O", **WATER, output=tmp_path / "new" / "w.qec")
    assert made.file == str(tmp_path / "new" / "w.qec")


def test_it_writes_where_the_command_writes_and_replaces_only_with_force(tmp_path, monkeypatch):
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path / "data"))
    description = dict(formula="C9H10", density=1.032, title="Scintillator")
    assert alpharange.make_table(**description).file is None  # neither output nor save
    assert not (tmp_path / "data").exists()

    saved = alpharange.make_table(**description, save=True)
    expected = tmp_path / "data" / "alpharange" / "tables" / "qec" / "Scintillator.qec"
    assert saved.file == str(expected)
    by_command = tmp_path / "command"
    subprocess.run([os.environ["ALPHARANGE_TABLES_TOOL"], "--formula", "C9H10", "--density",
                    "1.032", "--title", "Scintillator"], check=True, capture_output=True,
                   env=dict(os.environ, XDG_DATA_HOME=str(by_command)))
    assert (by_command / "alpharange" / "tables" / "qec" / "Scintillator.qec").read_bytes() == (
        expected.read_bytes())

    output = tmp_path / "mine.qec"
    output.write_text("keep me")
    for where in (dict(save=True), dict(output=output), dict(output=str(output), save=True)):
        before = {p: p.read_bytes() for p in (expected, output)}
        with pytest.raises(OSError, match=r": exists and is left alone; give force=True"):
            alpharange.make_table(**description, **where)
        assert {p: p.read_bytes() for p in (expected, output)} == before
    replaced = alpharange.make_table(**description, output=output, force=True)
    assert replaced.file == str(output) and output.read_bytes() == expected.read_bytes()
    with pytest.raises(OSError, match=r"is a folder"):
        alpharange.make_table(**description, output=tmp_path, force=True)
    # only a regular file is replaced: a link, also with force, is refused and left as it is
    link = tmp_path / "link.qec"
    link.symlink_to(output)
    with pytest.raises(OSError, match=r"link.qec: is a symbolic link, not a regular file"):
        alpharange.make_table(**description, output=link, force=True)
    assert link.is_symlink() and output.read_bytes() == expected.read_bytes()
