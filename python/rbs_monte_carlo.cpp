#include "python/rbs_monte_carlo.h"

#include <pybind11/numpy.h>

#include "python/arguments.h"
#include "python/errors.h"
#include "python/interruptible_run.h"

namespace py = pybind11;

namespace alpharange::python {

std::optional<ion_beam::MonteCarloSettings> MonteCarloOf(const MonteCarloArgs& args) {
    ion_beam::MonteCarloSettings s;
    const bool asked = !args.ions.is_none();
    if (asked) s.ions = WholeArgument(args.ions, "monte_carlo");
    s.seed = WholeArgument(args.seed, "seed");
    s.threads = SmallWholeArgument(args.threads, "threads");
    s.plural = FlagArgument(args.plural, "plural");
    if (!asked) return std::nullopt;
    return s;
}

py::dict RbsMonteCarlo(const std::vector<ion_beam::SampleLayer>& sample,
                       const ion_beam::Experiment& setup, const std::vector<std::string>& notes,
                       ion_beam::MonteCarloSettings s, const SpectrumDictMaker& dictOf) {
    calc::Result<ion_beam::MonteCarloSpectrum> run = calc::Error{""};
    const bool signalled = RunWatchingSignals([&](const std::atomic<bool>& cancel) {
        s.cancel = &cancel;
        run = ion_beam::SimulateMonteCarlo(sample, setup, s);
    });
    if (!run) {
        if (signalled) PyErr_Clear();
        Raise(Refusal::Value, run.error());
    }
    const auto dict = [&] {
        py::dict d = dictOf(run->spectrum, sample, setup, notes);
        d["standard_error"] =
            py::array_t<double>(run->standardError.size(), run->standardError.data());
        py::dict mc;
        mc["ions"] = run->ions;
        mc["ions_asked"] = s.ions;
        mc["seed"] = s.seed;
        mc["plural_scattering"] = s.plural;
        mc["partial"] = run->partial;
        mc["seconds"] = run->seconds;
        d["monte_carlo"] = mc;
        return d;
    };
    if (signalled) RaiseWithResult(dict);
    return dict();
}

}  // namespace alpharange::python
