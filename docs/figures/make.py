#!/usr/bin/env python3
"""Makes the figures of README.md and docs/ as SVG files beside this script, from the programs'
own output: alpharange-calc --csv, alpharange-accuracy --summary, alpharange-mc-validation,
alpharange-mc --histograms and the Python module. The published points come from the published
tables beside the repository (../shared/helium-tables), which only a comparison reads.

    docs/figures/make.py [--build build/default] [--reference ../shared/helium-tables]
                         [--threads 4] [--only NAME]

Plain Python 3 writing SVG itself: no plotting package needed.
"""
import argparse
import csv
import io
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
COLOURS = ["#1f5fa8", "#c8431f", "#2e8540", "#7b3fa0", "#b8860b", "#00838f", "#6d4c41",
           "#d81b60", "#455a64", "#558b2f", "#283593"]


# --- a small SVG plotter ---------------------------------------------------------------------

def Escape(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))


def NiceStep(span, target=5):
    raw = span / target
    power = 10 ** math.floor(math.log10(raw))
    for m in (1, 2, 2.5, 5, 10):
        if m * power >= raw:
            return m * power
    return 10 * power


def Number(v):
    if v == 0:
        return "0"
    if abs(v) >= 1e4 or abs(v) < 1e-3:
        exponent = int(math.floor(math.log10(abs(v))))
        mantissa = v / 10 ** exponent
        if abs(mantissa - 1) < 1e-9:
            return "10^%d" % exponent
        return "%gE%d" % (mantissa, exponent)
    return "%g" % v


class Panel:
    """One plot area: axes (linear or log), lines, markers, error bars and a legend."""

    def __init__(self, x, y, w, h, xlim, ylim, xlog=False, ylog=False, title="", xlabel="",
                 ylabel=""):
        self.x, self.y, self.w, self.h = x, y, w, h
        self.xlim, self.ylim, self.xlog, self.ylog = xlim, ylim, xlog, ylog
        self.title, self.xlabel, self.ylabel = title, xlabel, ylabel
        self.items = []
        self.legend = []
        self.legendAt = None  # (x, y) of the legend's first line; default inside, top right

    def X(self, v):
        a, b = self.xlim
        if self.xlog:
            v, a, b = math.log10(v), math.log10(a), math.log10(b)
        return self.x + (v - a) / (b - a) * self.w

    def Y(self, v):
        a, b = self.ylim
        if self.ylog:
            v, a, b = math.log10(v), math.log10(a), math.log10(b)
        return self.y + self.h - (v - a) / (b - a) * self.h

    def Inside(self, x, y):
        ok = lambda v, lim, log: (v > 0 or not log) and min(lim) <= v <= max(lim)
        return ok(x, self.xlim, self.xlog) and ok(y, self.ylim, self.ylog)

    def Line(self, xs, ys, colour, label=None, width=1.6, dash=None):
        points = ["%.1f,%.1f" % (self.X(x), self.Y(y)) for x, y in zip(xs, ys)
                  if self.Inside(x, y)]
        if len(points) > 1:
            extra = ' stroke-dasharray="%s"' % dash if dash else ""
            self.items.append('<polyline fill="none" stroke="%s" stroke-width="%g"%s points="%s"/>'
                              % (colour, width, extra, " ".join(points)))
        if label:
            self.legend.append(("line", colour, label, dash))

    def Points(self, xs, ys, colour, label=None, errors=None, shape="circle", size=3):
        for k, (x, y) in enumerate(zip(xs, ys)):
            if not self.Inside(x, y):
                continue
            px, py = self.X(x), self.Y(y)
            if errors is not None and errors[k] > 0:
                lo, hi = self.Y(y - errors[k]), self.Y(y + errors[k])
                self.items.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s"/>'
                                  % (px, lo, px, hi, colour))
            if shape == "circle":
                self.items.append('<circle cx="%.1f" cy="%.1f" r="%g" fill="none" stroke="%s" '
                                  'stroke-width="1.2"/>' % (px, py, size, colour))
            else:
                self.items.append('<rect x="%.1f" y="%.1f" width="%g" height="%g" fill="%s"/>'
                                  % (px - size, py - size, 2 * size, 2 * size, colour))
        if label:
            self.legend.append((shape, colour, label, None))

    def Bar(self, x0, x1, y, colour, label=None):
        top, bottom = self.Y(y), self.Y(self.ylim[0])
        self.items.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                          % (self.X(x0), top, self.X(x1) - self.X(x0), bottom - top, colour))
        if label:
            self.legend.append(("bar", colour, label, None))

    def Band(self, x0, x1, y0, y1, colour):
        self.items.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" '
                          'opacity="0.12"/>' % (self.X(x0), self.Y(y1), self.X(x1) - self.X(x0),
                                                self.Y(y0) - self.Y(y1), colour))

    def Text(self, x, y, text, anchor="middle", size=11):
        self.items.append('<text x="%.1f" y="%.1f" font-size="%d" text-anchor="%s">%s</text>'
                          % (self.X(x), self.Y(y), size, anchor, Escape(text)))

    def Ticks(self, lim, log):
        a, b = min(lim), max(lim)
        if log:
            ticks = [10.0 ** k for k in range(math.ceil(math.log10(a) - 1e-9),
                                              math.floor(math.log10(b) + 1e-9) + 1)]
            return ticks, True
        step = NiceStep(b - a)
        first = math.ceil(a / step - 1e-9) * step
        ticks = []
        v = first
        while v <= b + 1e-9 * step:
            ticks.append(round(v, 12))
            v += step
        return ticks, False

    def Svg(self, categories=None):
        out = ['<rect x="%g" y="%g" width="%g" height="%g" fill="white" stroke="#333"/>'
               % (self.x, self.y, self.w, self.h)]
        xt, xlog = self.Ticks(self.xlim, self.xlog)
        yt, ylog = self.Ticks(self.ylim, self.ylog)
        if categories is None:
            for v in xt:
                px = self.X(v)
                out.append('<line x1="%.1f" y1="%g" x2="%.1f" y2="%g" stroke="#ddd"/>'
                           % (px, self.y, px, self.y + self.h))
                out.append('<text x="%.1f" y="%g" font-size="11" text-anchor="middle">%s</text>'
                           % (px, self.y + self.h + 14, Escape(Number(v))))
        else:
            for v, name in categories:
                out.append('<text x="%.1f" y="%g" font-size="11" text-anchor="middle">%s</text>'
                           % (self.X(v), self.y + self.h + 14, Escape(name)))
        for v in yt:
            py = self.Y(v)
            out.append('<line x1="%g" y1="%.1f" x2="%g" y2="%.1f" stroke="#ddd"/>'
                       % (self.x, py, self.x + self.w, py))
            out.append('<text x="%g" y="%.1f" font-size="11" text-anchor="end">%s</text>'
                       % (self.x - 4, py + 4, Escape(Number(v))))
        out.extend(self.items)
        out.append('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#333"/>'
                   % (self.x, self.y, self.w, self.h))
        out.append('<text x="%g" y="%g" font-size="13" font-weight="bold">%s</text>'
                   % (self.x, self.y - 8, Escape(self.title)))
        out.append('<text x="%g" y="%g" font-size="12" text-anchor="middle">%s</text>'
                   % (self.x + self.w / 2, self.y + self.h + 30, Escape(self.xlabel)))
        out.append('<text x="%g" y="%g" font-size="12" text-anchor="middle" '
                   'transform="rotate(-90 %g %g)">%s</text>'
                   % (self.x - 46, self.y + self.h / 2, self.x - 46, self.y + self.h / 2,
                      Escape(self.ylabel)))
        for k, (kind, colour, label, dash) in enumerate(self.legend):
            lx, ly = self.legendAt or (self.x + self.w - 190, self.y + 14)
            ly += 15 * k
            if kind == "line":
                extra = ' stroke-dasharray="%s"' % dash if dash else ""
                out.append('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="2"%s/>'
                           % (lx, ly - 4, lx + 22, ly - 4, colour, extra))
            elif kind == "circle":
                out.append('<circle cx="%g" cy="%g" r="3" fill="none" stroke="%s"/>'
                           % (lx + 11, ly - 4, colour))
            else:
                out.append('<rect x="%g" y="%g" width="14" height="8" fill="%s"/>'
                           % (lx + 4, ly - 8, colour))
            out.append('<text x="%g" y="%g" font-size="11">%s</text>' % (lx + 28, ly, Escape(label)))
        return "\n".join(out)


def CaptionSvg(caption, height):
    """The caption's lines (split at newlines) at the foot of the figure."""
    lines = caption.split("\n")
    return "\n".join('<text x="12" y="%d" font-size="11" fill="#444">%s</text>'
                     % (height - 8 - 14 * (len(lines) - 1 - k), Escape(line))
                     for k, line in enumerate(lines))


def WriteSvg(name, width, height, panels, caption, categories=None):
    body = [p.Svg(categories.get(id(p)) if categories else None) for p in panels]
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'font-family="DejaVu Sans, Arial, sans-serif">\n<rect width="100%%" height="100%%" '
           'fill="white"/>\n%s\n%s\n</svg>\n'
           % (width, height, width, height, "\n".join(body), CaptionSvg(caption, height)))
    (HERE / name).write_text(svg, encoding="utf-8")
    print("wrote", HERE / name)


# --- the programs' output ---------------------------------------------------------------------

def Run(args, cwd=None, stdin=None, env=None):
    r = subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, text=True, env=env)
    if r.returncode != 0:
        sys.exit("%s: %s" % (" ".join(map(str, args)), r.stderr.strip()))
    return r.stdout


def CalcColumns(build, material, energies):
    out = Run([build / "tools" / "alpharange-calc", "--tables", build / "tables", "at", material,
               "--energies", "-", "--csv"], stdin="\n".join("%r" % e for e in energies) + "\n")
    return list(csv.DictReader(io.StringIO(out)))


def Published(reference, key):
    with open(pathlib.Path(reference) / (key + ".csv"), newline="") as f:
        return [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]


def Grid(lo, hi, n):
    return [lo * (hi / lo) ** (k / (n - 1)) for k in range(n)]


# --- the figures ------------------------------------------------------------------------------

def StoppingFigure(build, reference):
    cases = [("water, liquid", "water_liquid", "Water, liquid"), ("gold", "gold", "Gold"),
             ("air", "air_dry_near_sea_level", "Air, dry"),
             ("mylar", "polyethylene_terephthalate_mylar", "Mylar (a compound)")]
    energies = Grid(0.001, 1000, 241)
    panels = []
    for k, (name, key, title) in enumerate(cases):
        rows = CalcColumns(build, name, energies)
        pub = Published(reference, key)
        e = [float(r["energy_MeV"]) for r in rows]
        curves = {c: [float(r[c + "_MeV_cm2_g"]) for r in rows]
                  for c in ("electronic", "nuclear", "total")}
        top = max(curves["total"]) * 2
        bottom = top / 2e4
        p = Panel(80 + (k % 2) * 440, 40 + (k // 2) * 300, 360, 220, (0.001, 1000),
                  (bottom, top), xlog=True, ylog=True, title=title, xlabel="energy (MeV)",
                  ylabel="stopping power (MeV cm²/g)")
        for c, colour in zip(("total", "electronic", "nuclear"), COLOURS):
            p.Line(e, curves[c], colour, label="%s, alpharange-calc" % c if k == 0 else None)
            pe = [row["energy_MeV"] for row in pub][::3]
            pv = [row[c] for row in pub][::3]
            p.Points(pe, pv, colour, label="%s, published" % c if k == 0 else None, size=2.5)
        if k == 0:
            p.legendAt = (p.x + 8, p.y + p.h - 92)
        panels.append(p)
    WriteSvg("stopping-vs-published.svg", 900, 640, panels,
             "Lines: alpharange-calc at MATERIAL --energies - --csv (241 energies); circles: every "
             "third row of the published table.")


def LeaveOneOutFigure(build, reference):
    out = Run([build / "tools" / "alpharange-accuracy", "--reference", reference, "--summary"])
    tables = re.split(r"\n(?=Compounds from their composition)", out)
    plain = [t for t in tables if t.startswith("Compounds from their composition, leave-one-out")
             and "each also without" not in t.split("\n", 1)[0]][0]
    strict = [t for t in tables if "each also without" in t.split("\n", 1)[0]][0]

    def Bands(text):
        rows = []
        for line in text.splitlines():
            m = re.match(r"\| ([0-9.]+-[0-9.]+ MeV) \| ([0-9.]+) / ([0-9.]+) % \| "
                         r"(?:[^|]*\|){3} ([0-9.]+) / ([0-9.]+) % \|", line)
            if m:
                rows.append((m.group(1), float(m.group(2)), float(m.group(3)),
                             float(m.group(4)), float(m.group(5))))
        return rows

    a, b = Bands(plain), Bands(strict)
    p = Panel(80, 40, 780, 300, (0, len(a)), (0.1, 100), ylog=True,
              title="Compounds from their composition: leave-one-out deviation of total stopping",
              xlabel="energy band", ylabel="deviation from the published table (%)")
    series = [("median, leave-one-out", [r[1] for r in a], COLOURS[0]),
              ("median, strict", [r[1] for r in b], COLOURS[2]),
              ("median, plain Bragg sum", [r[3] for r in a], COLOURS[1])]
    width = 0.22
    for s, (label, values, colour) in enumerate(series):
        for k, v in enumerate(values):
            x0 = k + 0.17 + s * width
            p.Bar(x0, x0 + width * 0.9, v, colour, label=label if k == 0 else None)
    largest = [("largest, leave-one-out", [r[2] for r in a], 0), ("largest, strict",
               [r[2] for r in b], 1), ("largest, plain Bragg sum", [r[4] for r in a], 2)]
    for label, values, s in largest:
        xs = [k + 0.17 + s * width + width * 0.45 for k in range(len(values))]
        p.Points(xs, values, series[s][2], label=label, shape="circle", size=3.5)
    categories = {id(p): [(k + 0.5, r[0]) for k, r in enumerate(a)]}
    WriteSvg("leave-one-out.svg", 900, 400, [p],
             "alpharange-accuracy --summary: median (bars) and largest (circles) over the 48 "
             "published compounds of each compound's largest deviation in the band.",
             categories)


SHORT_NAMES = {"water_liquid": "water", "polyethylene_terephthalate_mylar": "Mylar",
               "air_dry_near_sea_level": "air, dry", "carbon_graphite": "graphite"}


def ValidationFigure(build, reference, threads, saved):
    if saved:
        out = pathlib.Path(saved).read_text()
    else:
        out = Run([build / "tools" / "alpharange-mc-validation", reference, "--threads",
                   str(threads)], cwd=build)
    points = {}
    for line in out.split("\n\n")[0].splitlines():
        f = line.split()
        if len(f) >= 9 and re.match(r"^[0-9.]+$", f[1]):
            try:
                e, err, diff, tol = float(f[1]), float(f[4]), float(f[6]), float(f[7])
            except ValueError:
                continue
            points.setdefault(f[0], []).append((e, diff, err, tol))
    if not points:
        sys.exit("alpharange-mc-validation printed no points")
    p = Panel(80, 40, 600, 320, (0.006, 8), (-8, 8), xlog=True,
              title="Monte Carlo mean projected depth against the published projected range",
              xlabel="energy (MeV)", ylabel="difference (%)")
    tolerances = sorted({(e, t) for pts in points.values() for e, _, _, t in pts})
    for e, t in tolerances:
        p.Band(e / 1.4, e * 1.4, -t, t, "#2e8540")
    p.Line([0.006, 8], [0, 0], "#333", width=1)
    for k, (name, pts) in enumerate(sorted(points.items())):
        shift = 1 + 0.04 * (k - len(points) / 2)
        p.Points([e * shift for e, _, _, _ in pts], [d for _, d, _, _ in pts],
                 COLOURS[k % len(COLOURS)], errors=[s * (1 + d / 100) for _, d, s, _ in pts],
                 label=SHORT_NAMES.get(name, name.replace("_", " ")))
    p.legendAt = (p.x + p.w + 16, p.y + 14)
    WriteSvg("mc-validation.svg", 900, 420, [p],
             "alpharange-mc-validation --threads %d: infinite medium; green bands: the "
             "tolerances (7 %%, 3 %%, 1 %%); bars: one standard error." % threads)


def BuildPython(build):
    """The interpreter the module was built for (the build's Python_EXECUTABLE)."""
    cache = build / "CMakeCache.txt"
    if cache.exists():
        m = re.search(r"^Python_EXECUTABLE:FILEPATH=(.*)$", cache.read_text(), re.M)
        if m:
            return m.group(1)
    return sys.executable


def BraggFigure(build):
    env = dict(os.environ, PYTHONPATH=str(build / "python"), ALPHARANGE_TABLES=str(build / "tables"))
    script = (
        "import numpy as np, alpharange\n"
        "w = alpharange.Table('water, liquid')\n"
        "r0 = w.range(5.3, unit='um')\n"
        "depth = np.linspace(0, r0, 800)\n"
        "energy = w.energy_for_range(r0 - depth, range_unit='um')\n"
        "dedx = w.at(energy, unit='keV/um')\n"
        "for d, s in zip(depth, dedx):\n"
        "    print(repr(float(d)), repr(float(s)))\n")
    rows = [tuple(map(float, l.split())) for l in Run([BuildPython(build), "-c", script],
                                                      env=env).splitlines()]
    rows = [r for r in rows if math.isfinite(r[1])]
    with tempfile.TemporaryDirectory() as folder:
        hist = pathlib.Path(folder) / "h.csv"
        Run([build / "tools" / "alpharange-mc", "--tables", build / "tables", "water", "5.3",
             "--ions", "4000", "--seed", "1", "--straggling", "--bins", "120", "--depth-max",
             "48um", "--histograms", hist])
        text = hist.read_text().split("\n# ")[0]
    mc = []
    for row in csv.DictReader(io.StringIO(text.split("\n", 1)[1])):
        if not row["depth_low_um"] or not row["depth_high_um"]:
            continue
        lo, hi = float(row["depth_low_um"]), float(row["depth_high_um"])
        if hi <= lo:
            continue
        dep = float(row["electronic_MeV"]) + float(row["nuclear_MeV"])
        mc.append((0.5 * (lo + hi), dep * 1000 / (hi - lo)))
    p = Panel(80, 40, 700, 320, (0, 48), (0, 260), title="Bragg curve of 5.3 MeV alphas in water",
              xlabel="depth (µm)", ylabel="stopping power, energy deposited (keV/µm)")
    p.Line([r[0] for r in rows], [r[1] for r in rows], COLOURS[0],
           label="one ion, the table (Python module)")
    p.Line([m[0] for m in mc], [m[1] for m in mc], COLOURS[1], dash="5,3",
           label="alpharange-mc, 4000 ions")
    WriteSvg("bragg-curve.svg", 900, 430, [p],
             "Line: Table.at(energy_for_range(R0 - depth), unit='keV/um') of the Python module.\n"
             "Dashed: alpharange-mc water 5.3 --ions 4000 --seed 1 --straggling --bins 120 "
             "--depth-max 48um --histograms FILE, electronic + nuclear deposit per um.")


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    a.add_argument("--build", default=str(ROOT / "build" / "default"))
    a.add_argument("--reference", default=str(ROOT.parent / "shared" / "helium-tables"))
    a.add_argument("--threads", type=int, default=4)
    a.add_argument("--only", choices=["stopping", "leave-one-out", "validation", "bragg"])
    a.add_argument("--validation-output", help="a saved alpharange-mc-validation output to plot "
                   "instead of running it (it takes a minute or two)")
    o = a.parse_args()
    build = pathlib.Path(o.build).resolve()
    if o.only in (None, "stopping"):
        StoppingFigure(build, o.reference)
    if o.only in (None, "leave-one-out"):
        LeaveOneOutFigure(build, o.reference)
    if o.only in (None, "validation"):
        ValidationFigure(build, o.reference, o.threads, o.validation_output)
    if o.only in (None, "bragg"):
        BraggFigure(build)


if __name__ == "__main__":
    main()
