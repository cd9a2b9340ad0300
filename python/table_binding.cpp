#include "python/table_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "calc/columns.h"
#include "calc/composition.h"
#include "calc/energy_for_range.h"
#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/units.h"
#include "python/column_at.h"
#include "python/elementwise.h"
#include "python/errors.h"
#include "python/readonly_array.h"
#include "python/result_types.h"
#include "python/table_object.h"
#include "python/unit_arguments.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using calc::QuantityKind;

// The unit a keyword gives, or fallback when it is None.
calc::Unit UnitOr(const py::object& unit, QuantityKind kind, const calc::Unit& fallback) {
    if (unit.is_none()) return fallback;
    if (!py::isinstance<py::str>(unit)) throw py::type_error("a unit is a string, e.g. 'um'");
    return UnitOf(unit.cast<std::string>(), kind);
}

// Raises when a linear unit is asked of a table without density.
void NeedDensityFor(const TableObject& t, const calc::Unit& unit) {
    if (calc::IsLinear(unit) && !t.table.density()) {
        Raise(Refusal::Value, calc::NoDensityMessage(t.label, unit));
    }
}

// compute (an energy in MeV -> a value, NaN outside the table) over an energy argument: a string
// with its unit ("5.3 MeV"; a bare number there is in MeV), or numbers in energyUnit (MeV when
// None), a scalar or an array.
template <class Compute>
py::object OverEnergies(const TableObject& t, py::handle energy, const py::object& energyUnit,
                        bool strict, Compute&& compute) {
    if (py::isinstance<py::str>(energy)) {
        const double e = calc::InBase(QuantityOf(energy.cast<std::string>(), QuantityKind::Energy));
        const double y = compute(e);
        if (strict && std::isnan(y)) Raise(Refusal::Value, calc::EnergyOutsideMessage(t.table, e));
        return py::float_(y);
    }
    const double toBase = UnitOr(energyUnit, QuantityKind::Energy, calc::units::MeV).toBase;
    if (toBase == 1) {
        return Elementwise(energy, strict, compute,
                           [&](double e) { return calc::EnergyOutsideMessage(t.table, e); });
    }
    return Elementwise(
        energy, strict, [&](double x) { return compute(x * toBase); },
        [&](double x) { return calc::EnergyOutsideMessage(t.table, x * toBase); });
}

py::object At(const TableObject& t, py::handle energy, const std::string& quantity,
              const py::object& unit, const py::object& energyUnit, bool strict) {
    const Column q = ColumnNamed(quantity);
    if (q == Column::Detour) {
        if (!unit.is_none()) Raise(Refusal::Value, "the detour factor has no unit");
        return OverEnergies(t, energy, energyUnit, strict,
                            [&](double e) { return ColumnAt(t, q, e); });
    }
    const bool isRange = q == Column::CsdaRange || q == Column::ProjectedRange;
    const calc::Unit out =
        isRange ? UnitOr(unit, QuantityKind::Thickness, calc::units::GramPerCm2)
                : UnitOr(unit, QuantityKind::StoppingPower, calc::units::MeVCm2PerGram);
    NeedDensityFor(t, out);
    const std::optional<double> density = t.table.density();
    const auto inUnit = [&](double v) {
        if (std::isnan(v)) return v;
        const calc::Result<double> r = isRange ? calc::FromMassThickness(v, out, density, t.label)
                                               : calc::FromMassStopping(v, out, density, t.label);
        return r ? *r : NaN;
    };
    if (out.toBase == 1 && !calc::IsLinear(out)) {
        return OverEnergies(t, energy, energyUnit, strict,
                            [&](double e) { return ColumnAt(t, q, e); });
    }
    return OverEnergies(t, energy, energyUnit, strict,
                        [&](double e) { return inUnit(ColumnAt(t, q, e)); });
}

py::object RangeOf(const TableObject& t, py::handle energy, bool projected, const py::object& unit,
                   const py::object& energyUnit, bool strict) {
    return At(t, energy, projected ? "projected_range" : "csda_range", unit, energyUnit, strict);
}

// The range straggling (one standard deviation of the path length) at energy, from the table's
// line 3 or the composition given.
py::object RangeStraggling(const TableObject& t, py::handle energy, const py::object& unit,
                           const py::object& energyUnit, bool strict,
                           const std::optional<std::string>& composition) {
    std::optional<calc::Straggling> own;
    const calc::Straggling* s = nullptr;
    if (composition) {
        const auto elements = calc::MaterialComposition(t.table, *composition);
        if (!elements) Raise(Refusal::Value, elements.error());
        calc::Result<calc::Straggling> built = calc::Straggling::Build(t.table, elements.value());
        if (!built) Raise(Refusal::Value, built.error());
        own = std::move(built).value();
        s = &*own;
    } else {
        std::string why;
        s = StragglingOf(t, why);
        if (!s) Raise(Refusal::Value, why + "; give composition=, e.g. 'H2O'");
    }
    const calc::Unit out = UnitOr(unit, QuantityKind::Thickness, calc::units::GramPerCm2);
    NeedDensityFor(t, out);
    const std::optional<double> density = t.table.density();
    const double lo = t.table.MinEnergy(), hi = t.table.MaxEnergy();
    return OverEnergies(t, energy, energyUnit, strict, [&](double e) {
        if (!(e >= lo && e <= hi)) return NaN;
        const double sigma = std::sqrt(s->RangeVarianceG2PerCm4(e));
        const calc::Result<double> r = calc::FromMassThickness(sigma, out, density, t.label);
        return r ? *r : NaN;
    });
}

py::object EnergyForRange(const TableObject& t, py::handle range, bool projected,
                          const py::object& unit, const py::object& rangeUnit, bool strict) {
    const calc::Table& table = t.table;
    if (!table.RangeAscends(projected)) {
        Raise(Refusal::Value,
              calc::EnergyForRange(table, table.MinRange(projected), projected).error());
    }
    const calc::Unit out = UnitOr(unit, QuantityKind::Energy, calc::units::MeV);
    const std::optional<double> density = table.density();
    // The energy for r g/cm2, NaN outside the table's ranges.
    const auto energyFor = [&](double r) {
        const calc::Result<double> e = calc::EnergyForRange(table, r, projected);
        return e ? calc::FromMeV(*e, out) : NaN;
    };
    const auto massThickness = [&](const calc::Quantity& q) {
        const calc::Result<double> r = calc::ToMassThickness(q, density, t.label);
        if (!r) Raise(Refusal::Value, r.error());
        return *r;
    };

    if (py::isinstance<py::str>(range)) {
        const double r =
            massThickness(QuantityOf(range.cast<std::string>(), QuantityKind::Thickness));
        const double e = energyFor(r);
        if (strict && std::isnan(e)) {
            Raise(Refusal::Value, calc::EnergyForRange(table, r, projected).error());
        }
        return py::float_(e);
    }
    // A bare number is in g/cm2, the unit range() gives, so that energy_for_range(range(e)) is e.
    const calc::Unit in = UnitOr(rangeUnit, QuantityKind::Thickness, calc::units::GramPerCm2);
    massThickness(calc::Quantity{1, in});  // a length on a table without density is refused here
    const auto toMass = [&](double x) {
        const calc::Result<double> r =
            calc::ToMassThickness(calc::Quantity{x, in}, density, t.label);
        return r ? *r : NaN;
    };
    return Elementwise(
        range, strict, [&](double x) { return energyFor(toMass(x)); },
        [&](double x) { return calc::EnergyForRange(table, toMass(x), projected).error(); });
}

// Every column at the energies: a Columns record for a scalar, a record array for an array.
py::object ColumnsAt(const TableObject& t, py::handle energy, const py::object& energyUnit,
                     bool strict) {
    const calc::Table& table = t.table;
    const auto fill = [&](double e, double* row) {
        const calc::Result<calc::Columns> c = calc::ColumnsAt(table, e);
        if (!c) {
            row[0] = e;
            for (int k = 1; k < 7; ++k) row[k] = NaN;
            return false;
        }
        const double values[7] = {c->energy, c->electronic, c->nuclear, c->total,
                                  c->csda,   c->projected,  c->detour};
        for (int k = 0; k < 7; ++k) row[k] = values[k];
        return true;
    };
    const auto scalar = [&](double e) {
        double row[7];
        if (!fill(e, row) && strict) Raise(Refusal::Value, calc::EnergyOutsideMessage(table, e));
        return Types().columns(row[0], row[1], row[2], row[3], row[4], row[5], row[6]);
    };
    if (py::isinstance<py::str>(energy)) {
        return scalar(calc::InBase(QuantityOf(energy.cast<std::string>(), QuantityKind::Energy)));
    }
    const double toBase = UnitOr(energyUnit, QuantityKind::Energy, calc::units::MeV).toBase;
    if (const std::optional<double> x = ScalarNumber(energy)) return scalar(*x * toBase);

    const auto in = NumberArray(energy);
    py::array out(Types().columnsDtype,
                  std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
    const double* src = in.data();
    auto* dst = static_cast<double*>(out.mutable_data());
    const py::ssize_t n = in.size();
    py::ssize_t firstRefused = -1;
    {
        std::optional<py::gil_scoped_release> unlocked;
        if (n >= ReleaseLockFrom) unlocked.emplace();
        for (py::ssize_t k = 0; k < n; ++k) {
            if (!fill(src[k] * toBase, dst + 7 * k) && firstRefused < 0) firstRefused = k;
        }
    }
    if (strict && firstRefused >= 0) {
        Raise(Refusal::Value, calc::EnergyOutsideMessage(table, src[firstRefused] * toBase));
    }
    return out;
}

// The table's columns as read-only arrays that keep the table alive.
struct ColumnProperty {
    const char* name;
    const char* doc;
    const double* (*data)(const TableObject&);
};

const ColumnProperty columnProperties[] = {
    {"energy", "Kinetic energy of each row, MeV (a read-only array of 122).",
     [](const TableObject& t) { return t.table.rows().Energy.data() + 1; }},
    {"electronic", "Electronic stopping power of each row, MeV cm2/g.",
     [](const TableObject& t) { return t.table.rows().StoppingPower[1].data() + 1; }},
    {"nuclear", "Nuclear stopping power of each row, MeV cm2/g.",
     [](const TableObject& t) { return t.table.rows().StoppingPower[2].data() + 1; }},
    {"total", "Total stopping power of each row, MeV cm2/g.",
     [](const TableObject& t) { return t.table.rows().StoppingPower[3].data() + 1; }},
    {"csda_range", "CSDA range of each row, g/cm2.",
     [](const TableObject& t) { return t.table.rows().Range[1].data() + 1; }},
    {"projected_range", "Projected range of each row, g/cm2.",
     [](const TableObject& t) { return t.table.rows().Range[2].data() + 1; }},
    {"detour", "Detour factor of each row: projected range / CSDA range.",
     [](const TableObject& t) { return static_cast<const double*>(t.detour.data()); }},
};

std::optional<double> DensityArgument(const py::object& density) {
    if (density.is_none()) return std::nullopt;
    const std::optional<double> rho =
        py::isinstance<py::str>(density) ? std::nullopt : ScalarNumber(density);
    if (!rho) {
        throw py::type_error("density is a number in g/cm3; got " +
                             std::string(py::str(py::type::of(density).attr("__name__"))));
    }
    return rho;
}

}  // namespace

void BindTable(py::module_& m) {
    py::class_<TableObject, std::shared_ptr<TableObject>> table(m, "Table", R"doc(
A material's table: its 122 rows, and the calculations on them.

Table(name_or_path, density=None): name_or_path is a table file's path, or a table's
title or file name without extension among the tables the program lists (those of
materials(), the user's own included), letter case ignored; a unique prefix is enough.
density (g/cm3) replaces the density the file states, for linear units (a gas at another
pressure, say).

Raises LookupError for a name that matches no table or several, OSError for a file
that cannot be read as a table, ValueError for a bad density, TypeError for a
density that is not a number.)doc");
    {
        // Its own signature line in place of pybind11's, which names the arguments' types as
        // "object" and runs past 100 columns in help().
        py::options options;
        options.disable_function_signatures();
        table.def(py::init([](const py::object& nameOrPath, const py::object& density) {
                      // A name, or a path as a string, bytes or a path object.
                      const py::object text =
                          py::isinstance<py::str>(nameOrPath)
                              ? nameOrPath
                              : py::module_::import("os").attr("fsdecode")(nameOrPath);
                      return OpenTable(text.cast<std::string>(), DensityArgument(density));
                  }),
                  py::arg("name_or_path"), py::arg("density") = py::none(),
                  "Table(name_or_path: str | PathLike, density: float | None = None): see the "
                  "class.");
    }
    table
        .def_property_readonly(
            "title", [](const TableObject& t) { return t.table.title(); },
            "The material's title, line 2 of the file.")
        .def_property_readonly(
            "path",
            [](const TableObject& t) {
                return t.inMemory ? py::object(py::none()) : py::object(py::str(t.table.name()));
            },
            "The table file's path; None for a table make_table() did not write.")
        .def_property_readonly(
            "density", [](const TableObject& t) { return t.table.density(); },
            "Density in g/cm3 (the file's, or the one given), or None.")
        .def_property_readonly(
            "header",
            [](const TableObject& t) {
                py::list lines;
                for (int n = 1; n <= HeaderLines; ++n) lines.append(t.table.value().header[n]);
                return py::tuple(lines);
            },
            "The file's 10 header lines.")
        .def("with_density", &WithDensity, py::arg("density"),
             "The same table with density (g/cm3) in place of its own.")
        .def("__len__", [](const TableObject&) { return TableRows; })
        .def(
            "__repr__",
            [](const TableObject& t) {
                return "<alpharange.Table " + t.label +
                       (t.table.density()
                            ? ", " + std::string(py::str(py::float_(*t.table.density()))) + " g/cm3"
                            : std::string(", no density")) +
                       ">";
            })
        .def("at", &At, py::arg("energy"), py::arg("quantity") = "total",
             py::arg("unit") = py::none(), py::kw_only(), py::arg("energy_unit") = py::none(),
             py::arg("strict") = false, R"doc(
One quantity at energy, interpolated between the rows.

energy: a number or an array of any shape in energy_unit (MeV by default; eV, keV,
MeV, GeV, MeV/u with helium-4's mass 4.0026 u), or a string with its unit, "5.3 MeV".
quantity: "total" (default), "electronic", "nuclear" (stopping powers; unit
"MeV cm2/g" by default, or "keV/um", "MeV/cm", "MeV/(mg/cm2)"), "csda_range",
"projected_range" (unit "g/cm2" by default, or nm, um, mm, cm, m, ug/cm2, mg/cm2),
"detour" (no unit). Linear units need the table's density.

Gives a float for a scalar, a float64 array of energy's shape for an array. An energy
outside Energy(1) to Energy(122) gives NaN, or with strict=True raises ValueError.
None, booleans and text that is not an energy raise TypeError.)doc")
        .def("range", &RangeOf, py::arg("energy"), py::arg("projected") = false,
             py::arg("unit") = py::none(), py::kw_only(), py::arg("energy_unit") = py::none(),
             py::arg("strict") = false, R"doc(
The CSDA range (projected=True: the projected range) at energy, in unit (g/cm2 by
default, the unit energy_for_range() takes a bare number in; nm, um, mm, cm, m need the
density; ug/cm2, mg/cm2). energy as for at(): numbers in energy_unit (MeV by default)
or a string with its unit. NaN outside the table, or ValueError with strict=True.)doc")
        .def("range_straggling", &RangeStraggling, py::arg("energy"), py::arg("unit") = py::none(),
             py::kw_only(), py::arg("energy_unit") = py::none(), py::arg("strict") = false,
             py::arg("composition") = py::none(), R"doc(
The range straggling at energy: one standard deviation of the path length of ions of
that energy, in unit (g/cm2 by default; nm, um, mm, cm, m need the density; ug/cm2,
mg/cm2). sigma_R^2 is the integral from 0 to the energy of the straggling rate over
S^3, S the table's total stopping power; the rate is Bohr's variance 4 pi z^2 e^4 N Z2
per unit path with the relativistic factor gamma^2 (1 - beta^2/2) and, per element,
the Lindhard-Scharff correction L(chi)/2 below chi = v^2/(Z2 v0^2) = 3 (J. Lindhard
and M. Scharff, Mat. Fys. Medd. Dan. Vid. Selsk. 27, no. 15, 1953). Expected
accuracy: a few per cent where the correction is 1, 10-30 % below; nuclear straggling
and charge exchange are not included. The composition is line 3 of the table file, or
composition= (a formula, "H2O", or weight fractions, "H:0.111894,O:0.888106");
neither: ValueError. energy as for at(); NaN outside the table, or ValueError with
strict=True.)doc")
        .def("energy_for_range", &EnergyForRange, py::arg("range_"), py::arg("projected") = false,
             py::arg("unit") = py::none(), py::kw_only(), py::arg("range_unit") = py::none(),
             py::arg("strict") = false, R"doc(
The energy of an ion whose CSDA range (projected=True: projected range) is range_, in
unit (MeV by default). range_ is a string with its unit, "40 um" or "1.2 mg/cm2", or
numbers (a scalar or an array) in range_unit, g/cm2 by default: the unit range()
gives, so that energy_for_range(range(e)) is e. The exact inverse of range(). A range
outside Range(1) to Range(122) gives NaN, or with strict=True ValueError.)doc")
        .def("columns_at", &ColumnsAt, py::arg("energy"), py::kw_only(),
             py::arg("energy_unit") = py::none(), py::arg("strict") = false, R"doc(
Every column at energy: a Columns record (energy MeV, electronic, nuclear, total
MeV cm2/g, csda_range, projected_range g/cm2, detour) for a scalar, a record array with
those fields for an array. energy as for at(). Outside the table the fields but energy
are NaN, or with strict=True ValueError.)doc");
    for (const ColumnProperty& p : columnProperties) {
        table.def_property_readonly(
            p.name,
            [data = p.data](const py::object& self) {
                return ReadOnlyView(data(self.cast<const TableObject&>()), TableRows, self);
            },
            p.doc);
    }
}

}  // namespace alpharange::python
