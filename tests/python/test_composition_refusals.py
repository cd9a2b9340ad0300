"""Hostile compositions through the module: refused with the library's words, nothing written."""

import pytest

import alpharange

WATER = dict(density=1.0, ivalue=75, title="w")

CASES = [
    ("(" * 30000, r"groups nested deeper than 32 at position 33"),
    ("U" + "9" * 307, r"bad count '9{40}\.\.\.': at most 1000000"),
    ("c9h10", r"unexpected 'c' at position 1: element symbols begin with a capital letter"),
    ("H2O\u2013", "unexpected '\u2013' at position 4"),
    ("H:0.5,H:0.5", r"H is given twice"),
]
IDS = ["deep nesting", "overflowing count", "lower case", "beyond ASCII", "element twice"]


@pytest.mark.parametrize("composition, message", CASES, ids=IDS)
def test_make_table_refuses(tmp_path, composition, message):
    output = tmp_path / "x.qec"
    key = "fractions" if ":" in composition else "formula"
    with pytest.raises(ValueError, match=message) as refused:
        alpharange.make_table(**{key: composition}, **WATER, output=str(output))
    assert "\n" not in str(refused.value) and len(str(refused.value)) < 200
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("composition, message", CASES, ids=IDS)
def test_range_straggling_refuses(composition, message):
    water = alpharange.Table("water, liquid")
    with pytest.raises(ValueError, match=message) as refused:
        water.range_straggling(5.3, composition=composition)
    assert "\n" not in str(refused.value) and len(str(refused.value)) < 300
