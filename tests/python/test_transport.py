"""alpharange.transport() and merge_transport(): the statistics and histograms, the same result
for any threads and split, agreement with alpharange-mc, and the refusals."""

import json
import math
import os
import signal
import subprocess
import sys
import textwrap
import time

import numpy
import pytest

import alpharange


def test_statistics_and_histograms_are_consistent():
    r = alpharange.transport("gold", "10 keV", ions=400, seed=5, bins=40)
    assert r["ions"] == 400 and r["geometry"] == "stack" and not r["partial"]
    assert r["stopped_fraction"] + r["backscattered_fraction"] + r["transmitted_fraction"] == pytest.approx(1)
    assert r["backscattered_fraction"] > 0.2  # helium reflected from gold at 10 keV
    b = r["energy_balance"]
    assert b["incident_MeV"] == pytest.approx(0.01)
    parts = b["electronic_MeV"] + b["nuclear_MeV"] + b["backscattered_MeV"] + b["transmitted_MeV"] + b["cutoff_MeV"]
    assert abs(parts - b["incident_MeV"]) < 1e-12
    h = r["histograms"]
    assert h["depth_edges_g_cm2"].shape == (41,) and h["implanted"].shape == (40,)
    assert isinstance(h["vacancies"], numpy.ndarray)
    # every stopped ion lies in a bin (the bins reach 1.5 CSDA ranges), and the damage profile
    # adds up to the displacements per ion
    assert h["implanted"].sum() == pytest.approx(r["stopped_fraction"])
    assert h["vacancies"].sum() == pytest.approx(r["vacancies_per_ion"], rel=1e-9)
    assert h["backscattered_angle"].sum() == pytest.approx(r["backscattered_fraction"])
    for key, value in r.items():
        if isinstance(value, float):
            assert math.isfinite(value), key


def test_histogram_bins_and_their_ranges():
    """depth_max, angle_bins and angle_max make the bins; the fine angle bins add up to the coarse
    ones of the same ions."""
    run = dict(ions=300, seed=2, threads=2)
    fine = alpharange.transport([("gold", "1 um")], 5, angle_bins=100, angle_max=5, **run)
    coarse = alpharange.transport([("gold", "1 um")], 5, angle_bins=5, angle_max=5, **run)
    h = fine["histograms"]
    assert h["angle_edges_deg"].shape == (101,) and h["angle_edges_deg"][-1] == 5
    assert h["transmitted_angle"].reshape(5, 20).sum(axis=1) == pytest.approx(
        coarse["histograms"]["transmitted_angle"], abs=1e-12)
    deep = alpharange.transport("water, liquid", 5.3, ions=20, seed=1, bins=40, depth_max="50 um")
    assert deep["histograms"]["depth_edges_um"][-1] == pytest.approx(50)
    for bad, says in [(dict(angle_bins=0), "angle_bins"), (dict(angle_max=0), "angle_max"),
                      (dict(angle_max=91), "angle_max"), (dict(depth_max="50"), "unit")]:
        with pytest.raises(ValueError, match=says):
            alpharange.transport("gold", 5, ions=1, seed=1, **bad)
    with pytest.raises(TypeError, match="depth_max"):
        alpharange.transport("gold", 5, ions=1, seed=1, depth_max=0.1)


def test_foil_transmits_and_has_no_depth():
    r = alpharange.transport([("gold", "1 um")], 5, ions=50, seed=1)
    assert r["transmitted_fraction"] == 1
    assert r["projected_range_mean_g_cm2"] is None
    assert r["energy_balance"]["transmitted_MeV"] < 5


def test_threads_and_slices_give_the_same_bits():
    whole = alpharange.transport("silicon", 0.05, ions=300, seed=4, threads=1)
    assert alpharange.transport("silicon", 0.05, ions=300, seed=4, threads=4)["record"].split("|")[-1] == whole["record"].split("|")[-1]
    a = alpharange.transport("silicon", 0.05, ions=100, seed=4, threads=2)
    b = alpharange.transport("silicon", 0.05, ions=200, seed=4, first_ion=100)
    merged = alpharange.merge_transport([b, a])
    assert merged["record"].split("|")[-1] == whole["record"].split("|")[-1]
    assert merged["projected_range_mean_g_cm2"] == whole["projected_range_mean_g_cm2"]
    with pytest.raises(ValueError, match="share ions"):
        alpharange.merge_transport([a, a])
    other = alpharange.transport("silicon", 0.05, ions=10, seed=5, first_ion=300)
    with pytest.raises(ValueError, match="seeds"):
        alpharange.merge_transport([whole, other])


def test_agrees_with_the_command(built_tables):
    r = alpharange.transport("water, liquid", 2, ions=100, seed=11, geometry="infinite")
    out = subprocess.run(
        [os.environ["ALPHARANGE_MC"], "water, liquid", "2", "--ions", "100", "--seed", "11",
         "--geometry", "infinite", "--json", "--tables", str(built_tables)],
        capture_output=True, text=True, check=True).stdout
    command = json.loads(out)
    assert command["projected_range_mean_g_cm2"] == r["projected_range_mean_g_cm2"]
    assert command["vacancies_per_ion"] == r["vacancies_per_ion"]
    # lengths beside the mass thicknesses, as the command gives them, for water's density of 1
    assert command["projected_range_mean_um"] == r["projected_range_mean_um"]
    assert r["projected_range_mean_um"] == pytest.approx(r["projected_range_mean_g_cm2"] * 1e4)
    h = r["histograms"]
    assert h["depth_edges_um"] == pytest.approx(h["depth_edges_g_cm2"] * 1e4)
    assert command["record"].split("|")[-1] == r["record"].split("|")[-1]
    # a transfer cut asked for: the same physics in both, unlike the default's
    fine = alpharange.transport("gold", "2 keV", ions=200, seed=3, transfer_cut="0.05 eV")
    out = subprocess.run(
        [os.environ["ALPHARANGE_MC"], "gold", "2keV", "--ions", "200", "--seed", "3",
         "--transfer-cut", "0.05eV", "--json", "--tables", str(built_tables)],
        capture_output=True, text=True, check=True).stdout
    assert json.loads(out)["record"].split("|")[-1] == fine["record"].split("|")[-1]
    default = alpharange.transport("gold", "2 keV", ions=200, seed=3)
    assert default["record"].split("|")[-1] != fine["record"].split("|")[-1]
    # displacement energies asked for: the same damage in both
    damage = alpharange.transport("silicon", "50 keV", ions=100, seed=4, displacement_energy={"Si": 42})
    out = subprocess.run(
        [os.environ["ALPHARANGE_MC"], "silicon", "50keV", "--ions", "100", "--seed", "4",
         "--displacement-energy", "Si=42", "--json", "--tables", str(built_tables)],
        capture_output=True, text=True, check=True).stdout
    assert json.loads(out)["record"] == damage["record"].replace(damage["record"].split("|")[7], json.loads(out)["record"].split("|")[7])


@pytest.mark.parametrize("call, error, says", [
    (lambda: alpharange.transport("water, liquid", 5.3, ions=0, seed=1), ValueError, "ions"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=10**13, seed=1), ValueError,
     "ions: give a whole number from 1 to 1e12"),
    (lambda: alpharange.transport("water, liquid", 200, ions=1, seed=1), ValueError, "100 MeV"),
    (lambda: alpharange.transport("water, liquid", "5 eV", ions=1, seed=1), ValueError, "10 eV"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=1, seed=1, cutoff="6 MeV"), ValueError, "cutoff"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=1, seed=1, geometry="round"), ValueError, "geometry"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=1, seed=1, transfer_cut="2 keV"), ValueError, "transfer_cut"),
    (lambda: alpharange.transport("no such thing", 5.3, ions=1, seed=1), LookupError, "no such thing"),
    (lambda: alpharange.transport([("mylar", "12")], 5.3, ions=1, seed=1), ValueError, "unit"),
    (lambda: alpharange.transport([("gold", None), ("mylar", "1 um")], 5.3, ions=1, seed=1), ValueError, "last layer"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=-1, seed=1), ValueError, "^ions: give a whole number of at least 0$"),
    (lambda: alpharange.merge_transport([{"record": "x"}]), ValueError, "damaged"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=2, seed=1, first_ion=2**64 - 1),
     ValueError, r"^first_ion: with 2 ions, give at most 18446744073709551614 \(the ion indices "
                 r"end at 18446744073709551615\)$"),
    (lambda: alpharange.transport("water, liquid", 5.3, ions=1, seed=1, composition="Xx"), ValueError,
     "composition= 'Xx'"),
    (lambda: alpharange.transport([("mylar", "1 um"), ("water, liquid", None)], 5.3, ions=1, seed=1,
                                  composition="H2O"), ValueError, "would not be used"),
    (lambda: alpharange.transport("silicon", 5.3, ions=1, seed=1, displacement_energy={"Xx": 3}),
     ValueError, "displacement_energy: 'Xx' is not an element|displacement_energy: Xx is not"),
    (lambda: alpharange.transport("silicon", 5.3, ions=1, seed=1, displacement_energy={"Fe": 40}),
     ValueError, "displacement_energy: no layer holds Fe"),
    (lambda: alpharange.transport("silicon", 5.3, ions=1, seed=1, displacement_energy={"Si": "a"}),
     TypeError, "displacement_energy"),
    (lambda: alpharange.transport("tungsten", "1 keV", ions=1, seed=1, surface_binding={"W": 8}),
     ValueError, "^surface_binding belongs to cascades=True$"),
    (lambda: alpharange.transport("tungsten", "1 keV", ions=1, seed=1, cascades=True,
                                  surface_binding={"Fe": 4}), ValueError,
     "^surface_binding: no layer holds Fe$"),
    (lambda: alpharange.transport("tungsten", "1 keV", ions=1, seed=1, cascades=True,
                                  bulk_binding=-1), ValueError,
     "^bulk_binding: the bulk binding energy -1 eV is outside 0 to 100 eV$"),
])
def test_refusals(call, error, says):
    with pytest.raises(error, match=says):
        call()


def test_cascades_give_the_commands_yield(built_tables):
    r = alpharange.transport("tungsten", "2 keV", ions=1000, seed=2, threads=3, cascades=True,
                             surface_binding={"W": 8.5}, bulk_binding=0.5)
    assert r["sputtering_yield"] > 0 and r["sputtering_yield_W"] == r["sputtering_yield"]
    h = r["histograms"]
    assert h["sputtered_angle"].sum() == pytest.approx(r["sputtering_yield"])
    out = subprocess.run(
        [os.environ["ALPHARANGE_MC"], "tungsten", "2keV", "--ions", "1000", "--seed", "2",
         "--cascades", "--surface-binding", "W=8.5", "--bulk-binding", "0.5", "--json",
         "--tables", str(built_tables)],
        capture_output=True, text=True, check=True).stdout
    assert json.loads(out)["record"].split("|")[-1] == r["record"].split("|")[-1]
    plain = alpharange.transport("tungsten", "2 keV", ions=1000, seed=2)
    assert "sputtering_yield" not in plain
    with pytest.raises(ValueError, match="different targets"):
        alpharange.merge_transport([r, plain])


def test_material_without_composition_is_refused(built_tables, tmp_path):
    lines = (built_tables / "qec" / "Water, liquid.qec").read_text(encoding="utf-8").splitlines()
    lines[2] = "no composition here"
    bare = tmp_path / "bare.qec"
    bare.write_text("\n".join(lines) + "\n", encoding="utf-8")
    with pytest.raises(ValueError, match="states no composition on line 3; give composition="):
        alpharange.transport(str(bare), 5.3, ions=1, seed=1)
    assert alpharange.transport(str(bare), 5.3, ions=1, seed=1, composition="H2O")["ions"] == 1


def test_ctrl_c_ends_a_run_soon_and_keeps_what_was_followed(built_tables):
    """SIGINT to a process in a run that would take hours: the KeyboardInterrupt comes within
    0.5 s, carrying the first ions asked for as a partial result, which merges with a run of the
    rest into the run of them all."""
    child = textwrap.dedent("""
        import json, sys, time
        import alpharange
        run = dict(seed=3, threads=2)
        print("running", flush=True)
        try:
            alpharange.transport("silicon", "50 keV", ions=10**12, **run)
        except KeyboardInterrupt as e:
            caught = time.monotonic()
            part = e.result
            rest = alpharange.transport("silicon", "50 keV", ions=200, first_ion=part["ions"], **run)
            whole = alpharange.transport("silicon", "50 keV", ions=part["ions"] + 200, **run)
            merged = alpharange.merge_transport([part, rest])
            print(json.dumps({"caught": caught, "partial": part["partial"], "ions": part["ions"],
                              "indices": part["ion_indices"],
                              "same": merged["record"].split("|")[-1] == whole["record"].split("|")[-1],
                              "mean": merged["projected_range_mean_g_cm2"] == whole["projected_range_mean_g_cm2"]}))
    """)
    env = dict(os.environ, ALPHARANGE_TABLES=str(built_tables))
    process = subprocess.Popen([sys.executable, "-c", child], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=env)
    try:
        assert process.stdout.readline() == "running\n"
        time.sleep(1.0)  # the run under way
        sent = time.monotonic()
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        pytest.fail("the run went on after SIGINT")
    assert process.returncode == 0, err
    r = json.loads(out)
    assert r["caught"] - sent < 0.5
    assert r["partial"] is True and r["ions"] > 0
    assert r["indices"] == f"0-{r['ions'] - 1}"
    assert r["same"] and r["mean"]
