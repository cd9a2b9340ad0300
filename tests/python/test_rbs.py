"""alpharange.rbs() and fit_rbs(): the spectrum of alpharange-rbs simulate bit for bit, a fit of a
noisy spectrum that finds the thickness, and the command's refusals."""

import csv
import io
import os
import subprocess

import numpy
import pytest

import alpharange

SAMPLE = [("gold", "50 nm"), ("copper", "80 ug/cm2"), ("silicon", None)]


def test_spectrum_is_the_commands_bit_for_bit(built_tables):
    s = alpharange.rbs(SAMPLE, "2200 keV", 165, alpha=10, resolution=12, offset=20, slope=1.9,
                       quadratic=2e-5, channels=1100, ions=5e12)
    out = subprocess.run(
        [os.environ["ALPHARANGE_RBS"], "simulate", "gold", "50nm", "copper", "80ug/cm2",
         "silicon", "substrate", "--energy", "2200keV", "--theta", "165", "--alpha", "10",
         "--resolution", "12", "--offset", "20", "--slope", "1.9", "--quadratic", "2e-5",
         "--channels", "1100", "--ions", "5e12", "--csv"],
        cwd=built_tables, capture_output=True, text=True, check=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    assert rows[0] == ["# stopping: own (each layer's own table)"]
    header, body = rows[1], rows[2:]
    assert header[:4] == ["channel", "energy_low_keV", "energy_high_keV", "total"]
    assert header[4:] == list(s["partials"])
    columns = numpy.array([[float(x) for x in row] for row in body]).T
    assert (columns[0] == s["channels"]).all()
    assert (columns[1] == s["energy_low_keV"]).all() and (columns[2] == s["energy_high_keV"]).all()
    assert (columns[3] == s["total"]).all()
    for k, name in enumerate(header[4:]):
        assert (columns[4 + k] == s["partials"][name]).all(), name
    assert s["total"].sum() > 1000
    assert s["edges"][0]["isotope"] == "Au-197" and s["edges"][0]["layer"] == 1
    assert s["layers"][2]["substrate"] and s["layers"][2]["areal_density_1e15_at_cm2"] is None


def test_options_are_the_commands_bit_for_bit(built_tables):
    s = alpharange.rbs([("Silicon dioxide[18O]", "80 nm"), ("gold", "5 nm"), ("silicon", None)],
                       "1.5 MeV", stopping="bragg", resolution_per_mev=3,
                       element_resolution={"Au": 20}, detector_diameter=8,
                       detector_distance=70, beam_spot=1, count_rate=5000)
    out = subprocess.run(
        [os.environ["ALPHARANGE_RBS"], "simulate", "Silicon dioxide[18O]", "80nm", "gold", "5nm",
         "silicon", "substrate", "--energy", "1.5", "--stopping", "bragg",
         "--resolution-per-mev", "3", "--element-resolution", "Au:20", "--detector-diameter",
         "8", "--detector-distance", "70", "--beam-spot", "1", "--count-rate", "5000", "--csv"],
        cwd=built_tables, capture_output=True, text=True, check=True).stdout
    rows = list(csv.reader(io.StringIO(out)))
    assert rows[0][0].startswith("# stopping: bragg") and s["stopping"] == "bragg"
    header, body = rows[1], rows[2:]
    assert header[4:] == list(s["partials"]) and "pile-up" in s["partials"]
    columns = numpy.array([[float(x) for x in row] for row in body]).T
    assert (columns[3] == s["total"]).all()
    for k, name in enumerate(header[4:]):
        assert (columns[4 + k] == s["partials"][name]).all(), name
    assert "O-16" not in s["partials"] and s["partials"]["O-18"].sum() > 10
    edge = s["edges"][0]
    assert edge["depth_1e15_at_cm2"][0] == 0 and len(edge["depth_energy_keV"]) == 11


def test_fit_finds_the_thickness_of_a_noisy_spectrum():
    sample = [("gold", "300 tfu"), ("silicon", "substrate")]
    expected = alpharange.rbs(sample, channels=600, offset=200, slope=3, ions=2e13)["total"]
    measured = numpy.random.default_rng(1).poisson(expected)
    f = alpharange.fit_rbs(measured, [("gold", "400 tfu"), ("silicon", None)],
                           fit=["thickness1", "fluence"], windows=[(100, 600)], offset=200,
                           slope=3, ions=1.5e13)
    value, sigma = f["values"]["thickness1"], f["uncertainties"]["thickness1"]
    assert 0.1 < sigma < 10
    assert abs(value - 300) < 2 * sigma
    assert f["names"] == ["thickness1", "fluence"] and f["units"]["thickness1"] == "1e15 at/cm2"
    assert f["correlation"].shape == (2, 2) and f["correlation"][0, 0] == pytest.approx(1)
    assert f["fitted"].shape == measured.shape and f["residuals"].shape == measured.shape


@pytest.mark.parametrize("call, error, says", [
    (lambda: alpharange.rbs(SAMPLE, theta=90), ValueError, "above 90 and below 180"),
    (lambda: alpharange.rbs(SAMPLE, alpha=90), ValueError, "incidence angle"),
    (lambda: alpharange.rbs(SAMPLE, "5000 MeV"), ValueError, "outside the table"),
    (lambda: alpharange.rbs(SAMPLE, offset=-100), ValueError, "negative energy"),
    (lambda: alpharange.rbs(SAMPLE, geometry="sideways"), ValueError, "ibm, cornell or general"),
    (lambda: alpharange.rbs([("nosuchthing", "5 nm")]), LookupError, "layer 1 (nosuchthing)"),
    (lambda: alpharange.rbs([("gold", "5")]), ValueError, "layer 1: 5: give a unit"),
    (lambda: alpharange.rbs(["gold"]), TypeError, "a layer is a pair"),
    (lambda: alpharange.rbs(SAMPLE, stopping="fast"), ValueError, "give own or bragg"),
    (lambda: alpharange.rbs(SAMPLE, element_resolution={"Xx": 3}), ValueError,
     "unknown element"),
    (lambda: alpharange.rbs(SAMPLE, element_resolution=[3]), TypeError, "is a dict"),
    (lambda: alpharange.rbs(SAMPLE, count_rate=1e6), ValueError, "first-order pile-up"),
    (lambda: alpharange.rbs([("gold[14C]", "5 nm")]), LookupError, "C has the stable isotopes"),
    (lambda: alpharange.fit_rbs([1, 2.5, 3], [("gold", "5 nm")], fit=["thickness1"]),
     ValueError, "counts must be whole numbers of at least 0"),
    (lambda: alpharange.fit_rbs([1, 2, 3], [("gold", "5 nm")], fit=["thickness1"],
                                windows=[(2, 2)]), ValueError, "empty"),
    (lambda: alpharange.fit_rbs([1, 2, 3], [("gold", "5 nm")], fit=["bogus"]), ValueError,
     "unknown"),
])
def test_refusals_are_the_commands(call, error, says):
    with pytest.raises(error) as raised:
        call()
    assert says in str(raised.value)


def test_monte_carlo_spectrum_is_the_commands_bit_for_bit(built_tables):
    s = alpharange.rbs([("gold", "80 nm"), ("silicon", None)], channels=400, slope=5,
                       monte_carlo=3000, seed=11, threads=3)
    out = subprocess.run(
        [os.environ["ALPHARANGE_RBS"], "simulate", "gold", "80nm", "silicon", "substrate",
         "--channels", "400", "--slope", "5", "--monte-carlo", "3000", "--seed", "11",
         "--threads", "1", "--csv"],
        cwd=built_tables, capture_output=True, text=True, check=True).stdout
    rows = [row for row in csv.reader(io.StringIO(out)) if not row[0].startswith("#")]
    assert rows[0][-1] == "total_standard_error"
    columns = numpy.array([[float(x) for x in row] for row in rows[1:]]).T
    assert (columns[3] == s["total"]).all() and (columns[-1] == s["standard_error"]).all()
    assert s["total"].sum() > 1000
    assert s["monte_carlo"] == {"ions": 3000, "ions_asked": 3000, "seed": 11,
                                "plural_scattering": True, "partial": False,
                                "seconds": s["monte_carlo"]["seconds"]}
    with pytest.raises(ValueError, match="follows helium-4 ions only"):
        alpharange.rbs([("gold", "80 nm")], ion="he3", monte_carlo=10)
