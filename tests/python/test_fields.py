"""Every subcommand's --json and --csv read back with Python's own parsers carry the same fields
with the same values, and the module names them alike: material is the title, file the path.
The tables are a folder of the test's own whose title holds a comma, a quote and a backslash and
whose file name holds a line break, which each output must quote or escape."""

import csv
import io
import json
import os
import shutil
import subprocess

import pytest

import alpharange

TITLE = 'WET "ICE", \\ A'
FILE_NAME = "wet\nice.qec"  # a line break alone: the field is quoted for it and for nothing else


@pytest.fixture
def folder(tmp_path, built_tables):
    """--tables FOLDER: the odd water, and Mylar for a second layer."""
    qec = tmp_path / "tables" / "qec"
    qec.mkdir(parents=True)
    lines = (built_tables / "qec" / "Water, liquid.qec").read_bytes().split(b"\n")
    lines[1] = TITLE.encode() + (b"\r" if lines[1].endswith(b"\r") else b"")
    (qec / FILE_NAME).write_bytes(b"\n".join(lines))
    shutil.copy(built_tables / "qec" / "Mylar (PET).qec", qec)
    return tmp_path / "tables"


def run(folder, *words):
    done = subprocess.run(
        [os.environ["ALPHARANGE_CALC"], "--tables", str(folder), *words],
        capture_output=True, text=True,
    )
    assert done.returncode == 0, done.stderr
    return done.stdout


def both(folder, *words):
    """The JSON object and the CSV rows of the same command."""
    rows = list(csv.DictReader(io.StringIO(run(folder, *words, "--csv"), newline="")))
    return json.loads(run(folder, *words, "--json")), rows


def same(csv_value, json_value):
    """A CSV field and the JSON value of the same name."""
    if json_value is None:
        return csv_value == ""
    if isinstance(json_value, bool):
        return csv_value == ("yes" if json_value else "no")
    if isinstance(json_value, (int, float)):
        return float(csv_value) == json_value
    return csv_value == json_value


def expect_same_rows(csv_rows, json_rows, shared=None):
    assert len(csv_rows) == len(json_rows) > 0
    for row, record in zip(csv_rows, json_rows):
        record = {**(shared or {}), **record}
        for field, value in row.items():
            assert field in record, field
            assert same(value, record[field]), (field, value, record[field])


def test_every_subcommand_says_the_same_in_csv_and_json(folder):
    path = str(folder / "qec" / FILE_NAME)

    listed, rows = both(folder, "materials")
    expect_same_rows(rows, listed["materials"])
    odd = [m for m in listed["materials"] if m["material"] == TITLE]
    assert [m["file"] for m in odd] == [path]

    at, rows = both(folder, "at", TITLE, "5", "6")
    assert (at["material"], at["file"]) == (TITLE, path)
    expect_same_rows(rows, at["rows"], {"density_g_cm3": at["density_g_cm3"]})

    back, rows = both(folder, "range-to-energy", TITLE, "10um", "20um")
    assert (back["material"], back["file"]) == (TITLE, path)
    expect_same_rows(rows, back["rows"])

    through, rows = both(folder, "through", "5", "mylar", "2um", TITLE, "100um")
    expect_same_rows(rows, through["layers"])
    assert [(r["material"], r["file"]) for r in rows][1] == (TITLE, path)
    assert rows[1]["stopped"] == "yes" and through["stopped_in_layer"] == 2


def test_the_module_names_the_fields_as_the_command_does(folder, monkeypatch):
    monkeypatch.setenv("ALPHARANGE_TABLES", str(folder))
    path = str(folder / "qec" / FILE_NAME)
    table = alpharange.Table(TITLE)
    assert (table.title, table.file) == (TITLE, path)
    assert [(m.material, m.file) for m in alpharange.materials() if m.material == TITLE] == [
        (TITLE, path)
    ]
    through, _ = both(folder, "through", "5", "mylar", "2um", TITLE, "100um")
    mine = alpharange.through(5, [("mylar", "2um"), (TITLE, "100um")])
    for record, layer in zip(through["layers"], mine, strict=True):
        for field, value in layer._asdict().items():
            assert record[field] == value, field
