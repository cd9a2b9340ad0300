"""One rule for every argument of every public function: an argument of each kind refuses what
Python or numpy would quietly turn into a value of that kind (True into 1, None into a default,
1 into True) with TypeError, naming the argument. The table holds every public callable, a call
that works, and the kind of each argument it checks; a public function without a row fails."""

import inspect

import numpy as np
import pytest

import alpharange


def water():
    return alpharange.Table("water, liquid")


# What each kind of argument refuses with TypeError.
REFUSED = {
    "number": [True, False, np.True_, None, "1", [1.0]],
    "optional number": [True, np.False_, "1"],  # None is the default
    "energy": [True, np.True_, None],  # a number, or text with its unit
    "optional energy": [True, np.True_],
    "whole": [True, np.True_, None, 1.0, np.float64(2), "1"],
    "optional whole": [True, np.True_, 1.0, "1"],  # None is the default
    "flag": [None, 0, 1, 1.0, "yes"],
    "text": [None, 1, True, b"total"],
    "optional text": [1, True, b"H2O"],
    "path": [None, 1, True],  # a str, bytes or a path object
    "optional path": [1, True],
}

# name: (a call that works, given keyword arguments, {argument: kind}). Energies that accept
# arrays (at, range, ...) are held to their element-wise rule in test_refusals.py.
ROWS = {
    "Table": (lambda **k: alpharange.Table(**{"name_or_path": "water, liquid", **k}),
              {"name_or_path": "path", "density": "optional number"}),
    "Table.with_density": (lambda **k: water().with_density(**{"density": 1.1, **k}),
                           {"density": "number"}),
    "Table.at": (lambda **k: water().at(5.3, **k),
                 {"quantity": "text", "unit": "optional text", "energy_unit": "optional text",
                  "strict": "flag"}),
    "Table.range": (lambda **k: water().range(5.3, **k),
                    {"projected": "flag", "unit": "optional text",
                     "energy_unit": "optional text", "strict": "flag"}),
    "Table.range_straggling": (lambda **k: water().range_straggling(5.3, **k),
                               {"unit": "optional text", "energy_unit": "optional text",
                                "strict": "flag", "composition": "optional text"}),
    "Table.energy_for_range": (lambda **k: water().energy_for_range(0.004, **k),
                               {"projected": "flag", "unit": "optional text",
                                "range_unit": "optional text", "strict": "flag"}),
    "Table.columns_at": (lambda **k: water().columns_at(5.3, **k),
                         {"energy_unit": "optional text", "strict": "flag"}),
    "through": (lambda **k: alpharange.through(**{"energy": 5.3,
                                                  "layers": [("water", "1 um")], **k}),
                {"energy": "energy"}),
    "transport": (lambda **k: alpharange.transport("water, liquid", **{"energy": 5.3, "ions": 2,
                                                                       "seed": 1, **k}),
                  {"energy": "energy", "ions": "whole", "seed": "whole", "threads": "whole",
                   "first_ion": "whole", "bins": "whole", "angle": "number",
                   "cutoff": "optional energy", "transfer_cut": "optional energy",
                   "straggling": "flag", "geometry": "text", "composition": "optional text"}),
    "make_table": (lambda **k: alpharange.make_table(**{"formula": "H2O", "density": 1.0,
                                                        "title": "T", **k}),
                   # None is the default of density and title: their absence is a ValueError
                   {"density": "optional number", "ivalue": "optional number", "gas": "flag",
                    "save": "flag", "force": "flag", "formula": "optional text",
                    "title": "optional text", "output": "optional path"}),
    "merge_transport": (lambda **k: alpharange.merge_transport(
        [alpharange.transport("water, liquid", 5.3, ions=2, seed=1)], **k), {}),
    "rbs": (lambda **k: alpharange.rbs(**{"layers": [("gold", "10 nm")], "channels": 64, **k}),
            {"energy": "energy", "theta": "number", "alpha": "number", "phi": "number",
             "solid_angle": "number", "ions": "optional number", "charge": "optional number",
             "charge_state": "whole", "channels": "whole", "slope": "number", "offset": "number",
             "quadratic": "number", "resolution": "number", "spread": "number",
             "low_cut": "number", "straggling": "flag", "ion": "text", "geometry": "text",
             "screening": "text", "composition": "optional text",
             "monte_carlo": "optional whole", "seed": "whole", "threads": "whole",
             "plural": "flag"}),
    "fit_rbs": (lambda **k: alpharange.fit_rbs(**{"measured": [0] * 32 + [5] * 32,
                                                  "layers": [("gold", "10 nm")],
                                                  "fit": ["fluence"], "slope": 30, **k}),
                {"energy": "energy", "theta": "number", "ions": "optional number",
                 "charge_state": "whole", "slope": "number", "straggling": "flag",
                 "geometry": "text", "composition": "optional text"}),
    "materials": (lambda **k: alpharange.materials(**k), {}),
    "tables_folder": (lambda **k: alpharange.tables_folder(**k), {}),
}


def public_callables():
    """The module's public functions and Table's public methods (the record classes aside)."""
    names = {n for n in alpharange.__all__
             if callable(getattr(alpharange, n))
             and not (inspect.isclass(getattr(alpharange, n))
                      and issubclass(getattr(alpharange, n), tuple))}
    names |= {"Table." + n for n, v in vars(alpharange.Table).items()
              if not n.startswith("_") and callable(v)}
    return names


def test_every_public_callable_has_a_row():
    assert public_callables() == set(ROWS)


@pytest.mark.parametrize("name", sorted(ROWS))
def test_the_row_call_works(name):
    ROWS[name][0]()


CASES = [(name, argument, kind, bad)
         for name, (call, kinds) in sorted(ROWS.items())
         for argument, kind in kinds.items()
         for bad in REFUSED[kind]]


@pytest.mark.parametrize("name, argument, kind, bad", CASES,
                         ids=[f"{n}-{a}-{b!r}" for n, a, _, b in CASES])
def test_a_wrong_type_is_refused_naming_the_argument(name, argument, kind, bad):
    with pytest.raises(TypeError, match=rf"^{argument} is .*; got {type(bad).__name__}$"):
        ROWS[name][0](**{argument: bad})


@pytest.mark.parametrize("value", [np.float64(1.1), np.float32(1.5), np.int64(2), 2])
def test_numpy_scalars_and_ints_are_numbers(value):
    assert water().with_density(value).density == float(value)
    assert alpharange.transport("water, liquid", 5.3, ions=np.int64(2), seed=np.uint64(1),
                                angle=value)["ions"] == 2


@pytest.mark.parametrize("argument, value", [("ions", -1), ("seed", 2**64), ("first_ion", -3)])
def test_a_whole_number_outside_its_range_is_a_value_error(argument, value):
    with pytest.raises(ValueError, match=rf"^{argument}: give a whole number"):
        ROWS["transport"][0](**{argument: value})
