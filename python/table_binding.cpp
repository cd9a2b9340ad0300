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
#include "python/arguments.h"
#include "python/column_at.h"
#include "python/elementwise.h"
#include "python/errors.h"
#include "python/file_names.h"
#include "python/readonly_array.h"
#include "python/result_types.h"
#include "python/table_object.h"
#include "python/unit_arguments.h"
#include "python/unit_docs.h"

namespace py = pybind11;

namespace alpharange::python {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using calc::QuantityKind;

// The unit the keyword argument gives, or fallback when it is None.
calc::Unit UnitOr(const py::object& unit, const char* argument, QuantityKind kind,
                  const calc::Unit& fallback) {
    const std::optional<std::string> text = OptionalTextArgument(unit, argument, "'um'");
    return text ? UnitOf(*text, kind) : fallback;
}

// The factor from the mass unit of kind (g/cm2, MeV cm2/g) into unit, for the whole array: raises
// when a linear unit is asked of a table without density.
double FactorInto(const TableObject& t, const calc::Unit& unit, QuantityKind kind) {
    const calc::Result<double> factor =
        calc::FromMassFactor(unit, kind, t.table.density(), t.label, t.table.densityNote());
    if (!factor) Raise(Refusal::Value, factor.error());
    return *factor;
}

// compute (an energy in MeV -> a value, NaN outside the table) over an energy argument: a string
// with its unit ("5.3 MeV"; a bare number there is in MeV), or numbers in energyUnit (MeV when
// None), a scalar or an array.
template <class Compute>
py::object OverEnergies(const TableObject& t, py::handle energy, const py::object& energyUnit,
                        bool strict, Compute&& compute) {
    if (py::isinstance<py::str>(energy)) {
        const std::string typed = energy.cast<std::string>();
        const double e = calc::InBase(QuantityOf(typed, QuantityKind::Energy));
        const double y = compute(e);
        if (strict && std::isnan(y))
            Raise(Refusal::Value, calc::EnergyOutsideMessage(t.table, e, typed));
        return py::float_(y);
    }
    const double toBase =
        UnitOr(energyUnit, "energy_unit", QuantityKind::Energy, calc::units::MeV).toBase;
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
    const QuantityKind kind = isRange ? QuantityKind::Thickness : QuantityKind::StoppingPower;
    const calc::Unit out =
        UnitOr(unit, "unit", kind, isRange ? calc::units::GramPerCm2 : calc::units::MeVCm2PerGram);
    const double factor = FactorInto(t, out, kind);
    if (factor == 1) {
        return OverEnergies(t, energy, energyUnit, strict,
                            [&](double e) { return ColumnAt(t, q, e); });
    }
    return OverEnergies(t, energy, energyUnit, strict,
                        [&](double e) { return ColumnAt(t, q, e) * factor; });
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
        const calc::Result<const calc::Straggling*> found = StragglingOf(t);
        if (!found) Raise(Refusal::Value, found.error() + "; give composition=, e.g. 'H2O'");
        s = *found;
    }
    const calc::Unit out = UnitOr(unit, "unit", QuantityKind::Thickness, calc::units::GramPerCm2);
    const double factor = FactorInto(t, out, QuantityKind::Thickness);
    const double lo = t.table.MinEnergy(), hi = t.table.MaxEnergy();
    return OverEnergies(t, energy, energyUnit, strict, [&](double e) {
        if (!(e >= lo && e <= hi)) return NaN;
        return std::sqrt(s->RangeVarianceG2PerCm4(e)) * factor;
    });
}

py::object EnergyForRange(const TableObject& t, py::handle range, bool projected,
                          const py::object& unit, const py::object& rangeUnit, bool strict) {
    const calc::Table& table = t.table;
    if (!table.RangeAscends(projected)) {
        Raise(Refusal::Value,
              calc::EnergyForRange(table, table.MinRange(projected), projected).error());
    }
    const calc::Unit out = UnitOr(unit, "unit", QuantityKind::Energy, calc::units::MeV);
    const std::optional<double> density = table.density();
    // The energy for r g/cm2, NaN outside the table's ranges.
    const auto energyFor = [&](double r) {
        const calc::Result<double> e = calc::EnergyForRange(table, r, projected);
        return e ? calc::FromMeV(*e, out) : NaN;
    };
    const auto massThickness = [&](const calc::Quantity& q) {
        const calc::Result<double> r =
            calc::ToMassThickness(q, density, t.label, t.table.densityNote());
        if (!r) Raise(Refusal::Value, r.error());
        return *r;
    };

    if (py::isinstance<py::str>(range)) {
        const std::string typed = range.cast<std::string>();
        const double r = massThickness(QuantityOf(typed, QuantityKind::Thickness));
        const double e = energyFor(r);
        if (strict && std::isnan(e)) {
            Raise(Refusal::Value, calc::EnergyForRange(table, r, projected, typed).error());
        }
        return py::float_(e);
    }
    // A bare number is in g/cm2, the unit range() gives, so that energy_for_range(range(e)) is e.
    const calc::Unit in =
        UnitOr(rangeUnit, "range_unit", QuantityKind::Thickness, calc::units::GramPerCm2);
    massThickness(calc::Quantity{1, in});  // a length on a table without density is refused here
    const double rho = density.value_or(1);
    const auto toMass = [&](double x) { return calc::MassThicknessOf(x, in, rho); };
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
    const double toBase =
        UnitOr(energyUnit, "energy_unit", QuantityKind::Energy, calc::units::MeV).toBase;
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
                      return OpenTable(FileNameArgument(nameOrPath, "name_or_path"),
                                       OptionalNumberArgument(density, "density", "g/cm3"));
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
            "file",
            [](const TableObject& t) {
                return t.inMemory ? py::object(py::none())
                                  : py::object(FileNameText(t.table.name()));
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
        .def(
            "with_density",
            [](const TableObject& t, py::handle density) {
                return WithDensity(t, NumberArgument(density, "density", "g/cm3"));
            },
            py::arg("density"), "The same table with density (g/cm3) in place of its own.")
        .def("__len__", [](const TableObject&) { return TableRows; })
        .def("__repr__",
             [](const TableObject& t) {
                 return MessageText(
                     "<alpharange.Table " + t.label +
                     (t.table.density()
                          ? ", " + std::string(py::str(py::float_(*t.table.density()))) + " g/cm3"
                          : std::string(", no density")) +
                     ">");
             })
        .def(
            "at",
            [](const TableObject& t, py::handle energy, py::handle quantity, const py::object& unit,
               const py::object& energyUnit, py::handle strict) {
                return At(t, energy, TextArgument(quantity, "quantity", "'total'"), unit,
                          energyUnit, FlagArgument(strict, "strict"));
            },
            py::arg("energy"), py::arg("quantity") = "total", py::arg("unit") = py::none(),
            py::kw_only(), py::arg("energy_unit") = py::none(), py::arg("strict") = false,
            WithUnits(R"doc(
One quantity at energy, interpolated between the rows.

energy: a number or an array of any shape in energy_unit (MeV by default; {energy units}),
or a string with its unit, "5.3 MeV".

quantity: "total" (default), "electronic", "nuclear" (stopping powers; unit
"{default stopping}" by default, or {stopping units}), "csda_range", "projected_range" (unit "g/cm2" by
default, or {thickness units}), "detour" (no unit). Linear units need the table's density.

Gives a float for a scalar, a float64 array of energy's shape for an array. An energy
outside Energy(1) to Energy(122) gives NaN, or with strict=True raises ValueError.
None and booleans raise TypeError; text that is not an energy ValueError.)doc")
                .c_str())
        .def(
            "range",
            [](const TableObject& t, py::handle energy, py::handle projected,
               const py::object& unit, const py::object& energyUnit, py::handle strict) {
                return RangeOf(t, energy, FlagArgument(projected, "projected"), unit, energyUnit,
                               FlagArgument(strict, "strict"));
            },
            py::arg("energy"), py::arg("projected") = false, py::arg("unit") = py::none(),
            py::kw_only(), py::arg("energy_unit") = py::none(), py::arg("strict") = false,
            WithUnits(R"doc(
The CSDA range (projected=True: the projected range) at energy, in unit (g/cm2 by
default, the unit energy_for_range() takes a bare number in; {lengths} need the
density; {mass thicknesses}). energy as for at(): numbers in energy_unit (MeV by default)
or a string with its unit. NaN outside the table, or ValueError with strict=True.)doc")
                .c_str())
        .def(
            "range_straggling",
            [](const TableObject& t, py::handle energy, const py::object& unit,
               const py::object& energyUnit, py::handle strict, py::handle composition) {
                return RangeStraggling(t, energy, unit, energyUnit, FlagArgument(strict, "strict"),
                                       OptionalTextArgument(composition, "composition", "'H2O'"));
            },
            py::arg("energy"), py::arg("unit") = py::none(), py::kw_only(),
            py::arg("energy_unit") = py::none(), py::arg("strict") = false,
            py::arg("composition") = py::none(),
            WithUnits(R"doc(
The range straggling at energy: one standard deviation of the path length of ions of
that energy, in unit (g/cm2 by default; {lengths} need the density; {mass thicknesses}). sigma_R^2 is the integral from 0 to the energy of the straggling rate over
S^3, S the table's total stopping power; the rate is Bohr's variance 4 pi z^2 e^4 N Z2
per unit path with the relativistic factor gamma^2 (1 - beta^2/2) and, per element,
the Lindhard-Scharff correction L(chi)/2 below chi = v^2/(Z2 v0^2) = 3 (J. Lindhard
and M. Scharff, Mat. Fys. Medd. Dan. Vid. Selsk. 27, no. 15, 1953). Expected
accuracy: a few per cent where the correction is 1, 10-30 % below; nuclear straggling
and charge exchange are not included. The composition is line 3 of the table file, or
composition= (a formula, "H2O", or weight fractions, "H:0.111894,O:0.888106");
neither: ValueError. energy as for at(); NaN outside the table, or ValueError with
strict=True.)doc")
                .c_str())
        .def(
            "energy_for_range",
            [](const TableObject& t, py::handle range, py::handle projected, const py::object& unit,
               const py::object& rangeUnit, py::handle strict) {
                return EnergyForRange(t, range, FlagArgument(projected, "projected"), unit,
                                      rangeUnit, FlagArgument(strict, "strict"));
            },
            py::arg("range_"), py::arg("projected") = false, py::arg("unit") = py::none(),
            py::kw_only(), py::arg("range_unit") = py::none(), py::arg("strict") = false, R"doc(
The energy of an ion whose CSDA range (projected=True: projected range) is range_, in
unit (MeV by default). range_ is a string with its unit, "40 um" or "1.2 mg/cm2", or
numbers (a scalar or an array) in range_unit, g/cm2 by default: the unit range()
gives, so that energy_for_range(range(e)) is e. The exact inverse of range(). A range
outside Range(1) to Range(122) gives NaN, or with strict=True ValueError.)doc")
        .def(
            "columns_at",
            [](const TableObject& t, py::handle energy, const py::object& energyUnit,
               py::handle strict) {
                return ColumnsAt(t, energy, energyUnit, FlagArgument(strict, "strict"));
            },
            py::arg("energy"), py::kw_only(), py::arg("energy_unit") = py::none(),
            py::arg("strict") = false, R"doc(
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
