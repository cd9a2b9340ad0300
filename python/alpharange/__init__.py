"""Helium-ion (alpha-particle) stopping powers and ranges in matter, as numpy arrays.

The same tables and calculations as the program and its command alpharange-calc, from the same
C++ code. Units: energies in MeV, stopping powers in MeV cm2/g, ranges and thicknesses in g/cm2
unless a unit is given; units are strings ("12 um", "1.2 mg/cm2", unit="keV/um").

    >>> import alpharange
    >>> water = alpharange.Table("water, liquid")
    >>> water.range(5.3, unit="um")
"""

import os as _os
import sys as _sys
from typing import NamedTuple as _NamedTuple, Optional as _Optional

try:
    import numpy as _numpy  # noqa: F401  (the extension needs it; say so plainly when it is missing)
except ImportError as _missing:
    raise ImportError(
        f"alpharange needs numpy, which this Python ({_sys.executable}) cannot import: install "
        "Debian's python3-numpy (sudo apt install python3-numpy) and use the system's python3 "
        "(/usr/bin/python3), for which the module is built"
    ) from _missing

from alpharange import _alpharange, _signatures

__doc__ += "\n" + _alpharange._units_doc + "\n"

_signatures.install(_alpharange.Table, _alpharange)

from alpharange._alpharange import (
    Table,
    __version__,
    make_table,
    materials,
    fit_rbs,
    merge_transport,
    rbs,
    tables_folder,
    through,
    transport,
)


class Columns(_NamedTuple):
    """Every column of a table at one energy."""

    energy: float  #: MeV
    electronic: float  #: electronic stopping power, MeV cm2/g
    nuclear: float  #: nuclear stopping power, MeV cm2/g
    total: float  #: total stopping power, MeV cm2/g
    csda_range: float  #: g/cm2
    projected_range: float  #: g/cm2
    detour: float  #: projected range / CSDA range


class LayerResult(_NamedTuple):
    """One layer of a stack, as through() gives it."""

    layer: int  #: from 1
    material: str  #: the table's title
    file: _Optional[str]  #: the table file's path; None for a table make_table() did not write
    thickness_g_cm2: float
    energy_in_MeV: float  #: 0 once the ion stopped before the layer
    energy_out_MeV: float  #: 0 when it stops here or before
    energy_deposited_MeV: float
    stopped: bool  #: the ion stops in this layer
    stop_depth_um: _Optional[float]  #: from the layer's front; None unless stopped, None without density
    reached: bool  #: False once the ion stopped in an earlier layer
    stop_depth_g_cm2: _Optional[float]  #: None unless stopped
    #: one standard deviation of the exit energy from energy-loss straggling; None when the ion
    #: stops here or before, or a table up to here states no composition
    energy_out_sigma_MeV: _Optional[float] = None
    stop_depth_sigma_g_cm2: _Optional[float] = None  #: of the stopping depth; None unless stopped
    stop_depth_sigma_um: _Optional[float] = None  #: the same in um; None without density
    #: whether the exit-energy spread is within the Gaussian's range: "gaussian", "thin_layer"
    #: (Vavilov kappa below 10) or "wide_spread" (sigma above a tenth of the exit energy); None
    #: where the spread is not known or the ion stopped before the layer
    straggling_regime: _Optional[str] = None


class Material(_NamedTuple):
    """A table the catalogue finds, as materials() lists it."""

    material: str  #: the table's title
    file: str  #: the table file's path
    kind: str  #: "element" (qe) or "compound" (qec: compounds and mixtures)
    density: _Optional[float]  #: g/cm3, when the file states one
    source: str  #: "bundled", "user" (the user's table folder) or "folder" (one named or here)


_alpharange._set_result_types(Columns, LayerResult, Material)
_alpharange._set_package_folder(_os.path.dirname(_os.path.abspath(__file__)))

__all__ = [
    "Columns",
    "LayerResult",
    "Material",
    "Table",
    "make_table",
    "materials",
    "fit_rbs",
    "merge_transport",
    "rbs",
    "tables_folder",
    "through",
    "transport",
]
