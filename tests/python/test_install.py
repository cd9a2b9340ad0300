"""cmake --install puts the module into the interpreter's site folder under the prefix, where it
finds the installed tables."""

import os
import pydoc
import re
import subprocess
import sys
import sysconfig

import pytest


def test_installed_module_works_from_its_site_folder(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(
        ["cmake", "--install", os.environ["ALPHARANGE_BUILD_DIR"], "--prefix", str(prefix)],
        check=True,
        capture_output=True,
    )
    if not (prefix / "share" / "alpharange" / "tables").is_dir():
        pytest.skip("this build installs no tables (built without the windows)")
    lib = prefix / "lib" / f"python{sysconfig.get_config_var('py_version_short')}"
    site = next(f for f in (lib / "dist-packages", lib / "site-packages") if f.is_dir())
    assert sorted(p.name for p in (site / "alpharange").iterdir() if not p.name.endswith(".so")) == [
        "__init__.py",
        "__init__.pyi",
        "_signatures.py",
        "py.typed",
    ]
    # a user's own table, as alpharange-tables writes it, is found by its title as well
    data = tmp_path / "data"
    subprocess.run(
        [os.environ["ALPHARANGE_TABLES_TOOL"], "--formula", "H2O", "--density", "0.917",
         "--title", "WATER ICE"],
        env=dict(os.environ, XDG_DATA_HOME=str(data)), check=True, capture_output=True)
    code = (
        "import alpharange; print(alpharange.__file__); print(alpharange.tables_folder()); "
        "print(alpharange.Table('water, liquid').range(5.3, unit='um')); "
        "print(alpharange.Table('water ice').title); "
        "print(alpharange.transport('water, liquid', 5.3, ions=20, seed=1)['stopped_fraction'])"
    )
    environment = dict(os.environ, PYTHONPATH=str(site), XDG_DATA_HOME=str(data))
    done = subprocess.run(
        [sys.executable, "-c", code], cwd=tmp_path, env=environment, capture_output=True, text=True
    )
    assert done.returncode == 0, done.stderr
    module, folder, value, ice, stopped = done.stdout.split("\n")[:5]
    assert module.startswith(str(site))
    assert os.path.samefile(folder, prefix / "share" / "alpharange" / "tables")
    assert 30 < float(value) < 50
    assert ice == "WATER ICE"
    assert float(stopped) == 1.0  # 5.3 MeV helium stays in semi-infinite water


def project_version():
    """The version CMake's project() states, from the build's cache."""
    cache = open(os.path.join(os.environ["ALPHARANGE_BUILD_DIR"], "CMakeCache.txt")).read()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache, re.M).group(1)


def test_the_version_is_the_projects():
    import alpharange

    assert alpharange.__version__ == project_version()


def test_without_numpy_the_import_says_what_to_install(tmp_path):
    code = "import sys; sys.modules['numpy'] = None; import alpharange"
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True,
                          text=True)
    assert done.returncode != 0
    last = done.stderr.strip().splitlines()[-1]
    assert last.startswith("ImportError: alpharange needs numpy")
    assert "python3-numpy" in last and "system's python3" in last


def test_help_shows_the_real_signatures():
    import alpharange

    text = pydoc.render_doc(alpharange.Table, renderer=pydoc.plaintext)
    for method in ("at", "range", "range_straggling", "columns_at"):
        assert re.search(rf"\n \|  {method}\(self, energy: float \| ArrayLike, ", text), method
    assert " |          strict=False) -> float | ndarray\n" in text  # wrapped, not cut
    assert "energy_for_range(self, range_: float | ArrayLike, " in text
    assert "with_density(self, density: float) -> Table" in text
    assert "handle" not in text and "-> object" not in text
    assert "Table(name_or_path: str | PathLike, density: float | None = None)" in text
    make = pydoc.render_doc(alpharange.make_table, renderer=pydoc.plaintext)
    assert re.search(r"output=None, save=False, force=False\) -> Table\n", make)
    assert [line for line in (text + make).splitlines() if len(line) > 100] == []
