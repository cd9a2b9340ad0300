#!/usr/bin/env python3
"""Benchmarks of the Python module (not part of the test suite).

    PYTHONPATH=build/default/python python3 bench/python/bench_module.py

Measures table.at(e) and the other element-wise calls over a numpy array of 10^7 energies, each
with and without a unit (energies per second, one core: the loop runs on the calling thread) and the time of one scalar call, best of several repetitions,
with a plain Python call of the same arguments as the floor of any call from Python.
"""

import argparse
import os
import sys
import timeit

import numpy as np

import alpharange


def best(statement, number, repeat, namespace):
    return min(timeit.repeat(statement, number=number, repeat=repeat, globals=namespace)) / number


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=int, default=10_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()

    water = alpharange.Table("water, liquid")
    rng = np.random.default_rng(1)
    energies = np.exp(rng.uniform(np.log(0.001), np.log(1000), args.size))
    ns = {"water": water, "energies": energies, "kev": energies * 1e3, "np": np}

    print(f"alpharange from {os.path.dirname(alpharange.__file__)}, numpy {np.__version__}, "
          f"Python {sys.version.split()[0]}")
    print(f"{args.size:.0e} random energies, log-uniform over the table, best of {args.repeat}")
    rows = [
        ("at(energies)            total MeV cm2/g", "water.at(energies)"),
        ("at(energies, unit='keV/um')", "water.at(energies, unit='keV/um')"),
        ("range(energies)         CSDA g/cm2", "water.range(energies)"),
        ("range(energies, unit='um')", "water.range(energies, unit='um')"),
        ("range(energies, unit='mg/cm2')", "water.range(energies, unit='mg/cm2')"),
        ("range_straggling(energies, unit='um')", "water.range_straggling(energies, unit='um')"),
        ("range_straggling(energies)  g/cm2", "water.range_straggling(energies)"),
        ("at(keV, energy_unit='keV')", "water.at(kev, energy_unit='keV')"),
        ("energy_for_range(r, range_unit='g/cm2')", None),
        ("numpy reference: np.log(energies)", "np.log(energies)"),
    ]
    ns["ranges"] = water.range(energies)
    for label, statement in rows:
        if statement is None:
            statement = "water.energy_for_range(ranges, range_unit='g/cm2')"
        t = best(statement, 1, args.repeat, ns)
        print(f"  {label:44s} {t * 1e3:8.1f} ms  {args.size / t / 1e6:7.1f} M/s  "
              f"{t / args.size * 1e9:6.1f} ns each")

    def python_floor(energy, quantity="total", unit=None, *, energy_unit=None, strict=False):
        return energy

    ns["floor"] = python_floor
    scalar = [
        ("water.at(5.3)", "water.at(5.3)"),
        ("water.at(5.3, unit='keV/um')", "water.at(5.3, unit='keV/um')"),
        ("water.range(5.3, unit='um')", "water.range(5.3, unit='um')"),
        ("water.at('5.3 MeV')", "water.at('5.3 MeV')"),
        ("water.energy_for_range('40 um')", "water.energy_for_range('40 um')"),
        ("an empty Python function, same arguments", "floor(5.3)"),
    ]
    print("one scalar call")
    for label, statement in scalar:
        t = best(statement, 200_000, args.repeat, ns)
        print(f"  {label:44s} {t * 1e9:8.0f} ns")


if __name__ == "__main__":
    main()
