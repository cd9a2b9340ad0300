"""cmake --install puts the module into the interpreter's site folder under the prefix, where it
finds the installed tables."""

import os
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
        "print(alpharange.Table('water ice').title)"
    )
    environment = dict(os.environ, PYTHONPATH=str(site), XDG_DATA_HOME=str(data))
    done = subprocess.run(
        [sys.executable, "-c", code], cwd=tmp_path, env=environment, capture_output=True, text=True
    )
    assert done.returncode == 0, done.stderr
    module, folder, value, ice = done.stdout.split("\n")[:4]
    assert module.startswith(str(site))
    assert os.path.samefile(folder, prefix / "share" / "alpharange" / "tables")
    assert 30 < float(value) < 50
    assert ice == "WATER ICE"
