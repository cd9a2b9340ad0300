"""A table as numpy arrays, found by name or path, and the module in the build tree."""

import ast
import gc
import inspect
import os
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

import alpharange
from conftest import read_table_file

COLUMNS = ["energy", "electronic", "nuclear", "total", "csda_range", "projected_range"]


@pytest.mark.parametrize("stem", ["qec/Water, liquid.qec", "qe/79-Au.qe", "qec/Air, dry.qec"])
def test_columns_are_the_files_numbers(built_tables, stem):
    path = built_tables / stem
    title, header, rows = read_table_file(path)
    table = alpharange.Table(path)
    assert table.title == title
    assert table.header == tuple(header)
    expected = np.array(rows)
    for k, name in enumerate(COLUMNS):
        column = getattr(table, name)
        assert column.shape == (122,) and column.dtype == np.float64
        np.testing.assert_array_equal(column, expected[:, k], err_msg=name)
        assert not column.flags.writeable
        with pytest.raises(ValueError):
            column[0] = 1.0
    np.testing.assert_array_equal(table.detour, expected[:, 5] / expected[:, 4])
    density = float(header[3].split()[1])  # "Density 1.0 g/cm3, ..."
    assert table.density == density


def test_a_column_outlives_its_table(built_tables):
    energy = alpharange.Table("water").energy
    gc.collect()
    assert energy[0] == 0.001 and energy[-1] == 1000


@pytest.mark.parametrize(
    "name, title",
    [
        ("water, liquid", "WATER, LIQUID"),
        ("WATER", "WATER, LIQUID"),  # the title before its comma
        ("Water, liquid", "WATER, LIQUID"),  # the file name without extension
        ("mylar", "POLYETHYLENE TEREPHTHALATE (MYLAR)"),
        ("au", "GOLD"),  # an element's symbol
        ("79-Au", "GOLD"),
        ("polyethylene t", "POLYETHYLENE TEREPHTHALATE (MYLAR)"),  # a unique prefix
    ],
)
def test_found_by_name_among_the_listed_tables(name, title):
    assert alpharange.Table(name).title == title


def test_materials_are_the_listed_tables(built_tables):
    listed = alpharange.materials()
    assert len(listed) == 74
    assert sum(m.kind == "element" for m in listed) == 26
    water = next(m for m in listed if m.material == "WATER, LIQUID")
    assert water.kind == "compound" and water.density == 1.0 and water.source == "bundled"
    assert os.path.samefile(water.file, built_tables / "qec" / "Water, liquid.qec")
    assert os.path.samefile(alpharange.tables_folder(), built_tables)


def test_working_directory_tables_come_first(built_tables, empty_working_directory):
    (empty_working_directory / "qec").mkdir()
    shutil.copy(built_tables / "qec" / "Polyethylene.qec", empty_working_directory / "qec")
    assert [(m.material, m.source) for m in alpharange.materials()] == [("POLYETHYLENE", "folder")]
    assert alpharange.tables_folder() == "."
    with pytest.raises(LookupError):
        alpharange.Table("water")


def test_density_given_replaces_the_files():
    air = alpharange.Table("air")
    thin = alpharange.Table("air", density=air.density / 2)
    assert thin.density == air.density / 2
    assert air.with_density(air.density / 2).density == thin.density
    # The same mass thickness is twice the length at half the density.
    assert thin.range(5.3, unit="cm") == pytest.approx(2 * air.range(5.3, unit="cm"), rel=1e-15)
    assert thin.range(5.3) == air.range(5.3)


def test_importable_from_the_build_tree(empty_working_directory):
    code = "import alpharange; print(alpharange.Table('water, liquid').range(5.3, unit='um'))"
    out = subprocess.run(
        [sys.executable, "-c", code], capture_output=True, text=True, check=True
    ).stdout
    assert 30 < float(out) < 50  # a 5.3 MeV alpha goes about 40 um in water


def runtime_parameters(function):
    """The parameter names of a function, with "*" where the keyword-only ones begin: from its
    signature, or for a compiled one from the signature line of its docstring."""
    try:
        signature = inspect.signature(function)
    except ValueError:
        signature = None
    if signature is not None:
        names, star = [], False
        for p in signature.parameters.values():
            if p.kind is p.KEYWORD_ONLY and not star:
                names.append("*")
                star = True
            names.append(p.name)
        return [n for n in names if n != "self"]
    line = function.__doc__.strip().splitlines()[0]
    inside = line[line.index("(") + 1 : line.rindex(")")]
    names = [part.split(":")[0].strip() for part in re.split(r", (?=\w+:|\*)", inside)]
    return [n for n in names if n and n != "self"]


def stub_parameters(node):
    names = [a.arg for a in node.args.args if a.arg != "self"]
    if node.args.kwonlyargs:
        names += ["*"] + [a.arg for a in node.args.kwonlyargs]
    return names


def test_the_type_stubs_are_the_interface():
    with open(os.path.join(os.path.dirname(alpharange.__file__), "__init__.pyi")) as f:
        stubs = ast.parse(f.read())
    defined = {n.name: n for n in stubs.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    assert set(defined) == set(alpharange.__all__)
    for name in ("materials", "tables_folder", "through", "make_table"):
        assert stub_parameters(defined[name]) == runtime_parameters(getattr(alpharange, name)), name
    methods = {}
    for node in defined["Table"].body:
        if isinstance(node, ast.FunctionDef):
            methods.setdefault(node.name, node)  # the first of overloads; they share parameters
    public = {m for m in dir(alpharange.Table) if not m.startswith("_")} | {"__init__", "__len__"}
    assert set(methods) == public
    for name, node in methods.items():
        runtime = getattr(alpharange.Table, name)
        if isinstance(runtime, property):
            assert runtime.__doc__, name  # every column and property says its unit
        else:
            assert stub_parameters(node) == runtime_parameters(runtime), name
    for name in alpharange.__all__:
        assert getattr(alpharange, name).__doc__, name
