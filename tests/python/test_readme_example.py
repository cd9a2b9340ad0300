"""The README's Python example, run as shown: every number its comments give is what the code
beside it computes, to the digits shown, so the README and the module cannot drift apart."""

import contextlib
import io
import pathlib
import re

import numpy as np

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def example_block():
    section = README.read_text(encoding="utf-8").split("\n## Python\n", 1)[1].split("\n## ", 1)[0]
    return section.split("```python\n", 1)[1].split("\n```", 1)[0]


def shows(value, text):
    """Whether value rounds to the number text shows (to half a unit of its last digit)."""
    decimals = len(text.split(".")[1]) if "." in text else 0
    return abs(value - float(text)) <= 0.5 * 10.0 ** -decimals * (1 + 1e-9)


def test_every_number_in_the_comments_is_what_the_code_gives(monkeypatch):
    monkeypatch.setenv("MPLBACKEND", "Agg")
    code = example_block()
    namespace = {}
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(code, str(README), "exec"), namespace)
    printed_lines = printed.getvalue().splitlines()
    checked = 0
    for line in code.splitlines():
        if "#" not in line or line.lstrip().startswith("#"):
            continue
        statement, comment = (part.strip() for part in line.split("#", 1))
        numbers = re.findall(r"[0-9]+(?:\.[0-9]+)?", comment)
        if not numbers:
            continue
        peak = re.fullmatch(r"peaks near ([0-9.]+) um at ([0-9.]+) keV/um", comment)
        if peak:
            # the depth and height of the curve's highest point
            depth, dedx = namespace["depth"], namespace["dedx"]
            k = int(np.nanargmax(dedx))
            assert shows(depth[k], peak.group(1)), (line, depth[k])
            assert shows(dedx[k], peak.group(2)), (line, dedx[k])
        elif statement.startswith("print("):
            # the last number of each line printed, in order
            last = [float(l.split()[-1]) for l in printed_lines]
            assert len(last) == len(numbers), (line, printed_lines)
            for value, text in zip(last, numbers):
                assert shows(value, text), (line, value)
        elif re.match(r"^[A-Za-z_][A-Za-z_0-9]* = ", statement):
            name = statement.split(" = ", 1)[0]
            assert len(numbers) == 1, line
            assert shows(float(namespace[name]), numbers[0]), (line, namespace[name])
        else:
            assert len(numbers) == 1, line
            value = eval(statement, namespace)
            assert shows(float(value), numbers[0]), (line, value)
        checked += 1
    # the range in air, the energies behind the window and the air, the range in water, the peak
    assert checked == 4
