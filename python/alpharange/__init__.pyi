import os
from typing import Any, Iterable, Mapping, NamedTuple, Optional, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

_Array = npt.NDArray[np.float64]
_Numbers = Union[npt.NDArray[Any], list[Any], tuple[Any, ...]]
_Energy = Union[float, str]
_Material = Union[str, "Table"]

__version__: str

class Columns(NamedTuple):
    energy: float  # MeV
    electronic: float  # MeV cm2/g
    nuclear: float  # MeV cm2/g
    total: float  # MeV cm2/g
    csda_range: float  # g/cm2
    projected_range: float  # g/cm2
    detour: float  # projected range / CSDA range

class LayerResult(NamedTuple):
    layer: int
    material: str  # the title
    file: Optional[str]  # the path; None for a table make_table() did not write
    thickness_g_cm2: float
    energy_in_MeV: float
    energy_out_MeV: float
    energy_deposited_MeV: float
    stopped: bool
    stop_depth_um: Optional[float]
    reached: bool
    stop_depth_g_cm2: Optional[float]
    energy_out_sigma_MeV: Optional[float] = ...
    stop_depth_sigma_g_cm2: Optional[float] = ...
    stop_depth_sigma_um: Optional[float] = ...
    straggling_regime: Optional[str] = ...  # "gaussian", "thin_layer" or "wide_spread"

class Material(NamedTuple):
    material: str  # the title
    file: str  # the path
    kind: str  # "element" or "compound"
    density: Optional[float]  # g/cm3
    source: str  # "bundled", "user" or "folder"

class Table:
    def __init__(
        self, name_or_path: Union[str, "os.PathLike[str]"], density: Optional[float] = None
    ) -> None: ...
    @property
    def title(self) -> str: ...
    @property
    def file(self) -> Optional[str]: ...  # None for a table make_table() did not write
    @property
    def density(self) -> Optional[float]: ...  # g/cm3
    @property
    def header(self) -> Tuple[str, ...]: ...
    @property
    def energy(self) -> _Array: ...  # MeV, 122 rows, read-only
    @property
    def electronic(self) -> _Array: ...  # MeV cm2/g
    @property
    def nuclear(self) -> _Array: ...  # MeV cm2/g
    @property
    def total(self) -> _Array: ...  # MeV cm2/g
    @property
    def csda_range(self) -> _Array: ...  # g/cm2
    @property
    def projected_range(self) -> _Array: ...  # g/cm2
    @property
    def detour(self) -> _Array: ...
    def __len__(self) -> int: ...
    def with_density(self, density: float) -> Table: ...
    @overload
    def at(
        self,
        energy: _Energy,
        quantity: str = "total",
        unit: Optional[str] = None,
        *,
        energy_unit: Optional[str] = None,
        strict: bool = False,
    ) -> float: ...
    @overload
    def at(
        self,
        energy: _Numbers,
        quantity: str = "total",
        unit: Optional[str] = None,
        *,
        energy_unit: Optional[str] = None,
        strict: bool = False,
    ) -> _Array: ...
    @overload
    def range(
        self,
        energy: _Energy,
        projected: bool = False,
        unit: Optional[str] = None,
        *,
        energy_unit: Optional[str] = None,
        strict: bool = False,
    ) -> float: ...
    @overload
    def range(
        self,
        energy: _Numbers,
        projected: bool = False,
        unit: Optional[str] = None,
        *,
        energy_unit: Optional[str] = None,
        strict: bool = False,
    ) -> _Array: ...
    @overload
    def range_straggling(
        self,
        energy: _Energy,
        unit: Optional[str] = None,
        *,
        energy_unit: Optional[str] = None,
        strict: bool = False,
        composition: Optional[str] = None,
    ) -> float: ...
    @overload
    def range_straggling(
        self,
        energy: _Numbers,
        unit: Optional[str] = None,
        *,
        energy_unit: Optional[str] = None,
        strict: bool = False,
        composition: Optional[str] = None,
    ) -> _Array: ...
    @overload
    def energy_for_range(
        self,
        range_: Union[float, str],
        projected: bool = False,
        unit: Optional[str] = None,
        *,
        range_unit: Optional[str] = None,  # g/cm2 when None
        strict: bool = False,
    ) -> float: ...
    @overload
    def energy_for_range(
        self,
        range_: _Numbers,
        projected: bool = False,
        unit: Optional[str] = None,
        *,
        range_unit: Optional[str] = None,  # g/cm2 when None
        strict: bool = False,
    ) -> _Array: ...
    @overload
    def columns_at(
        self, energy: _Energy, *, energy_unit: Optional[str] = None, strict: bool = False
    ) -> Columns: ...
    @overload
    def columns_at(
        self, energy: _Numbers, *, energy_unit: Optional[str] = None, strict: bool = False
    ) -> np.ndarray: ...

def materials() -> list[Material]: ...
def tables_folder() -> str: ...
def through(
    energy: _Energy, layers: Iterable[Tuple[_Material, str]]
) -> list[LayerResult]: ...
def make_table(
    *,
    formula: Optional[str] = None,
    fractions: Union[str, Mapping[str, float], None] = None,
    density: Optional[float] = None,
    ivalue: Optional[float] = None,
    gas: bool = False,
    title: Optional[str] = None,
    output: Union[str, "os.PathLike[str]", None] = None,
    save: bool = False,
    force: bool = False,
) -> Table: ...
def transport(
    material_or_layers: Union[_Material, Iterable[Tuple[_Material, Optional[str]]]],
    energy: _Energy,
    *,
    ions: int,
    seed: int,
    threads: int = 0,
    geometry: str = "stack",
    angle: float = 0.0,
    cutoff: Optional[_Energy] = None,
    first_ion: int = 0,
    straggling: bool = False,
    bins: int = 100,
    composition: Optional[str] = None,
    transfer_cut: Optional[_Energy] = None,
    depth_max: Optional[str] = None,
    angle_bins: int = 90,
    angle_max: float = 90.0,
    displacement_energy: Optional[Mapping[str, float]] = None,
    cascades: bool = False,
    surface_binding: Optional[Mapping[str, float]] = None,
    bulk_binding: Optional[float] = None,
) -> dict[str, Any]: ...
def merge_transport(results: Iterable[Mapping[str, Any]]) -> dict[str, Any]: ...
def rbs(
    layers: Iterable[Tuple[str, Optional[str]]],
    energy: _Energy = "2 MeV",
    theta: float = 170.0,
    *,
    alpha: float = 0.0,
    ion: str = "he4",
    geometry: str = "ibm",
    phi: float = 0.0,
    solid_angle: float = 1.0,
    ions: Optional[float] = None,
    charge: Optional[float] = None,
    charge_state: int = 1,
    channels: int = 1024,
    slope: float = 2.0,
    offset: float = 0.0,
    quadratic: float = 0.0,
    resolution: float = 15.0,
    spread: float = 0.0,
    straggling: bool = True,
    screening: str = "andersen",
    low_cut: float = 100.0,
    composition: Optional[str] = None,
    stopping: str = "own",
    resolution_per_mev: float = 0.0,
    element_resolution: Optional[Mapping[str, float]] = None,
    detector_diameter: float = 0.0,
    detector_distance: float = 0.0,
    beam_spot: float = 0.0,
    count_rate: float = 0.0,
    pulse_pair_time: float = 1.0,
    monte_carlo: Optional[int] = None,
    seed: int = 1,
    threads: int = 0,
    plural: bool = True,
) -> dict[str, Any]: ...
def fit_rbs(
    measured: _Numbers,
    layers: Iterable[Tuple[str, Optional[str]]],
    *,
    fit: Iterable[str],
    windows: Iterable[Tuple[int, int]] = (),
    energy: _Energy = "2 MeV",
    theta: float = 170.0,
    alpha: float = 0.0,
    ion: str = "he4",
    geometry: str = "ibm",
    phi: float = 0.0,
    solid_angle: float = 1.0,
    ions: Optional[float] = None,
    charge: Optional[float] = None,
    charge_state: int = 1,
    slope: float = 2.0,
    offset: float = 0.0,
    quadratic: float = 0.0,
    resolution: float = 15.0,
    spread: float = 0.0,
    straggling: bool = True,
    screening: str = "andersen",
    low_cut: float = 100.0,
    composition: Optional[str] = None,
    stopping: str = "own",
    resolution_per_mev: float = 0.0,
    element_resolution: Optional[Mapping[str, float]] = None,
    detector_diameter: float = 0.0,
    detector_distance: float = 0.0,
    beam_spot: float = 0.0,
    count_rate: float = 0.0,
    pulse_pair_time: float = 1.0,
) -> dict[str, Any]: ...
