"""File names that are not UTF-8: the module gives them as os.fsdecode does (surrogateescape),
so that open() opens the file and Table() finds it again, and takes them back as str, bytes or
path objects; a message that names such a file reads as the command writes it."""

import os
import shutil

import pytest

import alpharange

NAME = b"Eau l\xe9g\xe8re.qec"  # Latin-1, not valid UTF-8


@pytest.fixture
def folder(tmp_path, built_tables, monkeypatch):
    """A tables folder whose one compound's file name is Latin-1."""
    qec = os.path.join(os.fsencode(tmp_path), b"tables", b"qec")
    os.makedirs(qec)
    shutil.copy(os.fsencode(built_tables / "qec" / "Water, liquid.qec"), os.path.join(qec, NAME))
    monkeypatch.setenv("ALPHARANGE_TABLES", str(tmp_path / "tables"))
    return os.path.join(os.fsencode(tmp_path), b"tables")


def test_a_listed_name_opens_and_finds_its_table_again(folder):
    [listed] = alpharange.materials()
    assert os.fsencode(listed.file) == os.path.join(folder, b"qec", NAME)
    with open(listed.file, "rb") as f:
        assert f.read(1)
    table = alpharange.Table(listed.file)
    assert table.file == listed.file and table.title == "WATER, LIQUID"
    assert alpharange.Table(os.fsencode(listed.file)).file == listed.file
    assert alpharange.Table(os.fsdecode(NAME[:-4])).file == listed.file  # by its name
    assert "\ufffd" not in repr(table) and "légère" in repr(table)
    [layer] = alpharange.through(5.3, [(listed.file, "10 um")])
    assert layer.file == listed.file
    [layer] = alpharange.through(5.3, [(table, "10 um")])
    assert layer.file == listed.file
    assert alpharange.transport(listed.file, 5.3, ions=2, seed=1)["ions"] == 2
    assert os.fsencode(alpharange.tables_folder()) == folder


def test_a_refusal_names_the_file_as_the_command_does(folder):
    missing = os.fsdecode(os.path.join(folder, b"qec", b"gon\xe9.qec"))
    with pytest.raises(OSError, match="gon\u00e9\\.qec: cannot open"):
        alpharange.Table(missing)


def test_make_table_writes_where_a_name_of_bytes_says(tmp_path):
    output = os.path.join(os.fsencode(tmp_path), b"gla\xe7e.qec")
    made = alpharange.make_table(formula="H2O", density=0.92, title="Ice", output=output)
    assert os.fsencode(made.file) == output and os.path.isfile(output)
    assert alpharange.Table(made.file).title == "ICE"
