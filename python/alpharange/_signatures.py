"""Python signatures over the native methods, so that help() and editors show the arguments'
real types (an energy is a number, a string with its unit or an array) where the extension
could only say "handle" or "object". Each wrapper passes its arguments on unchanged and keeps
the native docstring, which stays the one place the behaviour is described."""

from __future__ import annotations

import inspect
from typing import TYPE_CHECKING, Any, Callable

if TYPE_CHECKING:
    from collections.abc import Iterable, Mapping

    from numpy import ndarray
    from numpy.typing import ArrayLike

    from alpharange import Columns


class _Shown:
    """An annotation that help() prints as written (it quotes a plain string)."""

    def __init__(self, text: str) -> None:
        self.text = text

    def __repr__(self) -> str:
        return self.text


def _shown(annotation: Any) -> Any:
    return _Shown(annotation) if isinstance(annotation, str) else annotation


class _Signature(inspect.Signature):
    """A signature that help() prints on lines of at most 92 columns (with its name and the
    indent of a class's members, within 100): pydoc does not wrap a long one."""

    __slots__ = ("_name",)
    width = 92

    def __str__(self) -> str:
        parts, star = [], False
        for p in self.parameters.values():
            if p.kind is p.KEYWORD_ONLY and not star:
                parts.append("*")
                star = True
            parts.append(str(p))
        line, lines = self._name + "(", []
        for k, part in enumerate(parts):
            text = part + (", " if k + 1 < len(parts) else ")")
            if len(line) + len(text.rstrip()) > self.width:
                lines.append(line.rstrip())
                line = " " * 8
            line += text
        if self.return_annotation is not inspect.Signature.empty:
            returned = " -> " + inspect.formatannotation(self.return_annotation)
            if len(line) + len(returned) > self.width:
                lines.append(line)
                line = " " * 7
            line += returned
        return "\n".join(lines + [line])[len(self._name):]


def _described_as(native: Any, name: str, owner: str = "") -> Callable[[Any], Any]:
    """Gives the wrapper the native function's name and docstring, less the signature line
    pybind11 writes at its head."""

    def decorate(wrapper: Any) -> Any:
        doc = native.__doc__ or ""
        first, _, rest = doc.lstrip("\n").partition("\n")
        wrapper.__doc__ = rest.strip("\n") if first.startswith(name + "(") else doc.strip("\n")
        wrapper.__name__ = name
        wrapper.__qualname__ = f"{owner}.{name}" if owner else name
        wrapper.__module__ = "alpharange"
        signature = inspect.signature(wrapper)
        shown = _Signature(
            [p.replace(annotation=_shown(p.annotation)) for p in signature.parameters.values()],
            return_annotation=_shown(signature.return_annotation))
        shown._name = name
        wrapper.__signature__ = shown
        return wrapper

    return decorate


def install(Table: Any, module: Any) -> None:
    """Puts the wrappers on Table and the module's functions in their place."""
    with_density = Table.with_density
    at, range_, straggling = Table.at, Table.range, Table.range_straggling
    energy_for_range, columns_at = Table.energy_for_range, Table.columns_at

    @_described_as(with_density, "with_density", "Table")
    def _with_density(self, density: float) -> Table:
        return with_density(self, density)

    @_described_as(at, "at", "Table")
    def _at(self, energy: float | ArrayLike, quantity="total", unit=None, *, energy_unit=None,
            strict=False) -> float | ndarray:
        return at(self, energy, quantity, unit, energy_unit=energy_unit, strict=strict)

    @_described_as(range_, "range", "Table")
    def _range(self, energy: float | ArrayLike, projected=False, unit=None, *,
               energy_unit=None, strict=False) -> float | ndarray:
        return range_(self, energy, projected, unit, energy_unit=energy_unit, strict=strict)

    @_described_as(straggling, "range_straggling", "Table")
    def _range_straggling(self, energy: float | ArrayLike, unit=None, *, energy_unit=None,
                          strict=False, composition=None) -> float | ndarray:
        return straggling(self, energy, unit, energy_unit=energy_unit, strict=strict,
                          composition=composition)

    @_described_as(energy_for_range, "energy_for_range", "Table")
    def _energy_for_range(self, range_: float | ArrayLike, projected=False, unit=None, *,
                          range_unit=None, strict=False) -> float | ndarray:
        return energy_for_range(self, range_, projected, unit, range_unit=range_unit,
                                strict=strict)

    @_described_as(columns_at, "columns_at", "Table")
    def _columns_at(self, energy: float | ArrayLike, *, energy_unit=None,
                    strict=False) -> Columns | ndarray:
        return columns_at(self, energy, energy_unit=energy_unit, strict=strict)

    Table.with_density = _with_density
    Table.at, Table.range, Table.range_straggling = _at, _range, _range_straggling
    Table.energy_for_range, Table.columns_at = _energy_for_range, _columns_at

    make_table = module.make_table

    @_described_as(make_table, "make_table")
    def _make_table(*, formula=None, fractions=None, density=None, ivalue=None, gas=False,
                    title=None, output=None, save=False, force=False) -> Table:
        return make_table(formula=formula, fractions=fractions, density=density,
                          ivalue=ivalue, gas=gas, title=title, output=output, save=save,
                          force=force)

    module.make_table = _make_table

    rbs, fit_rbs = module.rbs, module.fit_rbs

    @_described_as(rbs, "rbs")
    def _rbs(layers: Iterable[tuple[str, str | None]], energy: float | str = "2 MeV",
             theta: float = 170.0, *, alpha: float = 0.0, ion: str = "he4",
             geometry: str = "ibm", phi: float = 0.0, solid_angle: float = 1.0,
             ions: float | None = None, charge: float | None = None, charge_state: int = 1,
             channels: int = 1024, slope: float = 2.0, offset: float = 0.0,
             quadratic: float = 0.0, resolution: float = 15.0, spread: float = 0.0,
             straggling: bool = True, screening: str = "andersen", low_cut: float = 100.0,
             composition: str | None = None, stopping: str = "own",
             resolution_per_mev: float = 0.0,
             element_resolution: Mapping[str, float] | None = None,
             detector_diameter: float = 0.0, detector_distance: float = 0.0,
             beam_spot: float = 0.0, count_rate: float = 0.0,
             pulse_pair_time: float = 1.0,
             monte_carlo: int | None = None, seed: int = 1, threads: int = 0,
             plural: bool = True) -> dict[str, Any]:
        return rbs(layers, energy, theta, alpha=alpha, ion=ion, geometry=geometry, phi=phi,
                   solid_angle=solid_angle, ions=ions, charge=charge, charge_state=charge_state,
                   channels=channels, slope=slope, offset=offset, quadratic=quadratic,
                   resolution=resolution, spread=spread, straggling=straggling,
                   screening=screening, low_cut=low_cut, composition=composition,
                   stopping=stopping,
                   resolution_per_mev=resolution_per_mev, element_resolution=element_resolution,
                   detector_diameter=detector_diameter, detector_distance=detector_distance,
                   beam_spot=beam_spot, count_rate=count_rate, pulse_pair_time=pulse_pair_time,
                   monte_carlo=monte_carlo, seed=seed, threads=threads, plural=plural)

    @_described_as(fit_rbs, "fit_rbs")
    def _fit_rbs(measured: ArrayLike, layers: Iterable[tuple[str, str | None]], *,
                 fit: Iterable[str], windows: Iterable[tuple[int, int]] = (),
                 energy: float | str = "2 MeV", theta: float = 170.0, alpha: float = 0.0,
                 ion: str = "he4", geometry: str = "ibm", phi: float = 0.0,
                 solid_angle: float = 1.0, ions: float | None = None,
                 charge: float | None = None, charge_state: int = 1, slope: float = 2.0,
                 offset: float = 0.0, quadratic: float = 0.0, resolution: float = 15.0,
                 spread: float = 0.0, straggling: bool = True, screening: str = "andersen",
                 low_cut: float = 100.0, composition: str | None = None,
                 stopping: str = "own",
                 resolution_per_mev: float = 0.0,
                 element_resolution: Mapping[str, float] | None = None,
                 detector_diameter: float = 0.0, detector_distance: float = 0.0,
                 beam_spot: float = 0.0, count_rate: float = 0.0,
                 pulse_pair_time: float = 1.0) -> dict[str, Any]:
        return fit_rbs(measured, layers, fit=fit, windows=windows, energy=energy, theta=theta,
                       alpha=alpha, ion=ion, geometry=geometry, phi=phi,
                       solid_angle=solid_angle, ions=ions, charge=charge,
                       charge_state=charge_state, slope=slope, offset=offset,
                       quadratic=quadratic, resolution=resolution, spread=spread,
                       straggling=straggling, screening=screening, low_cut=low_cut,
                       composition=composition, stopping=stopping,
                       resolution_per_mev=resolution_per_mev,
                       element_resolution=element_resolution,
                       detector_diameter=detector_diameter,
                       detector_distance=detector_distance, beam_spot=beam_spot,
                       count_rate=count_rate, pulse_pair_time=pulse_pair_time)

    module.rbs, module.fit_rbs = _rbs, _fit_rbs
