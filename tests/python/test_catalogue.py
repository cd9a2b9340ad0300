"""The module, the command and their lists of tables ask one catalogue: a user's own table, made
by alpharange-tables into the user's folder, is found by its title everywhere, and a working
directory's qe hides the bundled tables with a miss that says so."""

import csv
import io
import json
import os
import subprocess

import pytest

import alpharange


@pytest.fixture
def user_table(tmp_path, monkeypatch):
    """A table titled WATER ICE in a user's table folder of the test's own."""
    data = tmp_path / "data"
    monkeypatch.setenv("XDG_DATA_HOME", str(data))
    subprocess.run(
        [os.environ["ALPHARANGE_TABLES_TOOL"], "--formula", "H2O", "--density", "0.917",
         "--title", "WATER ICE"],
        check=True, capture_output=True)
    path = data / "alpharange" / "tables" / "qec" / "Water ice.qec"
    assert path.is_file()
    return path


def calc(*arguments):
    return subprocess.run([os.environ["ALPHARANGE_CALC"], *arguments], capture_output=True,
                          text=True)


def test_the_users_table_is_found_by_title(user_table, built_tables):
    ice = alpharange.Table("water ice")
    assert ice.title == "WATER ICE" and ice.density == 0.917
    assert os.path.samefile(ice.path, user_table)
    listed = alpharange.materials()
    assert len(listed) == 75
    assert [(m.material, m.kind, m.density, m.source) for m in listed if m.source == "user"] == [
        ("WATER ICE", "compound", 0.917, "user")]
    assert os.path.samefile(alpharange.tables_folder(), built_tables)
    done = calc("at", "water ice", "5", "--json")
    assert done.returncode == 0, done.stderr
    assert "WATER ICE" in done.stdout  # the title, whichever field carries it


@pytest.mark.skipif("ALPHARANGE_CALC" not in os.environ, reason="the command is not built")
def test_the_command_lists_what_the_module_lists(user_table):
    listed = [m._asdict() for m in alpharange.materials()]
    done = calc("materials", "--json")
    assert done.returncode == 0, done.stderr
    from_json = json.loads(done.stdout)["materials"]
    done = calc("materials", "--csv")
    assert done.returncode == 0, done.stderr
    from_csv = list(csv.DictReader(io.StringIO(done.stdout)))
    assert len(from_json) == len(from_csv) == len(listed) == 75
    for module, as_json, as_csv in zip(listed, from_json, from_csv):
        for field in ("material", "file", "kind", "source"):
            assert module[field] == as_json[field] == as_csv[field]
        density = module["density"]
        assert as_json["density_g_cm3"] == density
        assert (None if as_csv["density_g_cm3"] == "" else float(as_csv["density_g_cm3"])) == density


def test_a_working_directory_qe_hides_the_bundled_tables(empty_working_directory):
    (empty_working_directory / "qe").mkdir()
    here = str(empty_working_directory)
    with pytest.raises(LookupError) as raised:
        alpharange.Table("water")
    said = str(raised.value)
    assert f"searched qe and qec of the working directory '{here}'" in said
    assert "the bundled tables were left out: the working directory has a qe or qec folder" in said
    done = calc("at", "water", "5")
    assert done.returncode == 2
    assert done.stderr.count("the bundled tables were left out") == 1
    assert here in done.stderr
