"""Fixtures of the module's tests: the tables the build wrote, and a working directory and a user's
table folder without tables, so that the module finds the built ones alone."""

import os
import pathlib

import pytest


@pytest.fixture(scope="session")
def built_tables() -> pathlib.Path:
    return pathlib.Path(os.environ["ALPHARANGE_BUILT_TABLES"])


@pytest.fixture(autouse=True)
def empty_working_directory(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    monkeypatch.delenv("ALPHARANGE_TABLES", raising=False)
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path / "no-user-tables"))
    return tmp_path


def read_table_file(path):
    """The file's title, header lines and the six numbers of each row, read independently of
    the module."""
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    rows = [[float(f) for f in line.replace(",", " ").split()[:6]] for line in lines[10:132]]
    return lines[1], lines[:10], rows
