#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into a temporary
# root and checks that every file is where it belongs. Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/alpharange_*.deb)
dpkg-deb -x "$deb" "$work/root"
fail=0
expect() { [ -e "$work/root/$1" ] || { echo "missing in package: $1"; fail=1; }; }
expect usr/bin/alpharange
expect usr/bin/alpharange-tables
expect usr/bin/alpharange-calc
expect usr/bin/alpharange-mc
expect usr/bin/alpharange-rbs
expect usr/share/applications/org.example.alpharange.desktop
expect usr/share/metainfo/org.example.alpharange.metainfo.xml
expect usr/share/alpharange/screenshots/main-and-chart.png
for size in 32 48 64 128 256; do
  expect "usr/share/icons/hicolor/${size}x${size}/apps/alpharange.png"
done
qe=$(find "$work/root/usr/share/alpharange/tables/qe" -name '*.qe' | wc -l)
qec=$(find "$work/root/usr/share/alpharange/tables/qec" -name '*.qec' | wc -l)
[ "$qe" -eq 26 ] || { echo "expected 26 element tables, found $qe"; fail=1; }
[ "$qec" -eq 48 ] || { echo "expected 48 compound tables, found $qec"; fail=1; }
[ -z "$(find "$work/root" -name '.written')" ] || { echo "build stamp packaged"; fail=1; }

# Licence, changelog, manual pages and completion; the changelog's latest entry is the package's
# version, and each manual page is made from its program's --help.
version=$(dpkg-deb -f "$deb" Version)
doc=usr/share/doc/alpharange
expect $doc/copyright
expect $doc/changelog.gz
if [ -e "$work/root/$doc/copyright" ]; then
  grep -q '^License: MIT$' "$work/root/$doc/copyright" || { echo "copyright states no MIT licence"; fail=1; }
fi
if [ -e "$work/root/$doc/changelog.gz" ]; then
  logged=$(zcat "$work/root/$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1)
  [ "$logged" = "$version" ] || { echo "changelog's version '$logged' is not the package's $version"; fail=1; }
fi
man=usr/share/man/man1
for page in "alpharange.1.gz:ALPHARANGE" "alpharange-calc.1.gz:range\\-to\\-energy" \
            "alpharange-tables.1.gz:\\-\\-formula" "alpharange-mc.1.gz:\\-\\-first\\-ion" \
            "alpharange-rbs.1.gz:\\-\\-solid\\-angle"; do
  file=$man/${page%%:*}
  expect "$file"
  if [ -e "$work/root/$file" ] && ! zcat "$work/root/$file" | grep -qF -- "${page#*:}"; then
    echo "manual page $file does not have its program's help (${page#*:})"; fail=1
  fi
done
expect usr/share/bash-completion/completions/alpharange-calc
expect usr/share/bash-completion/completions/alpharange-mc
expect usr/share/bash-completion/completions/alpharange-rbs

# Stripped: no program or library in the package carries its symbols or debug information.
while IFS= read -r -d '' binary; do
  kind=$(file -b "$binary")
  case "$kind" in
    *ELF*", stripped"*) ;;
    *ELF*) echo "not stripped: ${binary#"$work/root/"}: $kind"; fail=1 ;;
  esac
done < <(find "$work/root" -type f \( -path '*/bin/*' -o -name '*.so' \) -print0)

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6gui6 fonts-liberation2 fonts-ipafont-gothic fonts-ipafont-mincho; do
  case "$depends" in *"$p"*) ;; *) echo "package does not depend on $p: $depends"; fail=1 ;; esac
done
# Built with MPI, alpharange-mc needs Open MPI's libraries, and a launch needs mpirun.
mc=$work/root/usr/bin/alpharange-mc
if [ -e "$mc" ] && readelf -d "$mc" | grep -q 'NEEDED.*libmpi'; then
  case "$depends" in
    *libopenmpi*) ;;
    *) echo "alpharange-mc links MPI, but the package does not depend on libopenmpi: $depends"; fail=1 ;;
  esac
  case "$(dpkg-deb -f "$deb" Suggests)" in
    *openmpi-bin*) ;;
    *) echo "the package does not suggest openmpi-bin, for mpirun"; fail=1 ;;
  esac
fi
[ "$fail" -eq 0 ] && echo "package $(basename "$deb"): all files in place; Depends: $depends"

# The unpacked commands, run alone (no MPI launch) from a folder without tables and with an
# empty home, find the unpacked tables: the Monte Carlo's mean path of 5.3 MeV helium in water
# is the CSDA range alpharange-calc reads from the same tables, within 1.5 % (the transport's
# own tolerance; 100 ions have a standard error well below it).
if [ -e "$mc" ]; then
  mkdir "$work/home"
  alone() { (cd "$work/home" && env -u ALPHARANGE_TABLES -u XDG_DATA_HOME -u OMPI_COMM_WORLD_SIZE \
    -u PMI_SIZE -u PMIX_RANK HOME="$work/home" "$@"); }
  if ! run=$(alone "$mc" water 5.3MeV --ions 100 --seed 1 --json 2>&1); then
    echo "the packaged alpharange-mc does not run: $run"; fail=1
  else
    number() { grep -o "\"$1\": [-+0-9.eE]*" <<<"$2" | head -1 | sed 's/.*: //'; }
    ions=$(number ions "$run") path=$(number path_length_mean_g_cm2 "$run")
    csda=$(alone "$work/root/usr/bin/alpharange-calc" at water 5.3 --csv | tail -1 | cut -d, -f5)
    if [ "$ions" != 100 ] || ! awk -v p="$path" -v c="$csda" \
         'BEGIN { exit !(c > 0 && (p - c) ^ 2 <= (0.015 * c) ^ 2) }'; then
      echo "the packaged alpharange-mc: $ions ions, mean path $path g/cm2, CSDA range $csda g/cm2"; fail=1
    else
      echo "packaged alpharange-mc: mean path $path g/cm2 of 5.3 MeV helium in water, CSDA range $csda g/cm2"
    fi
  fi
  # Its completion, loaded by its installed name, brings the calculation's from beside it: the
  # table names the unpacked alpharange-calc lists.
  completion=$work/root/usr/share/bash-completion/completions/alpharange-mc
  if [ -e "$completion" ]; then
    # shellcheck disable=SC2016  # expanded by the inner bash
    names=$(alone env PATH="$work/root/usr/bin:$PATH" bash -c 'source "$1"
      COMP_WORDS=(alpharange-mc myl); COMP_CWORD=1; _alpharange_mc; printf "%s\n" "${COMPREPLY[@]}"' \
      _ "$completion" 2>&1)
    [ "$names" = "$(printf '%q' 'Mylar (PET)')" ] || {
      echo "the packaged completion of alpharange-mc offers '$names' for myl"; fail=1; }
  fi
fi

# The Python module's package, when the build has the module: its files, its dependencies, and
# the module imported from the unpacked tree, on the unpacked tables.
if [ -n "${PYTHON:-}" ]; then
  pydeb=$(ls "$work"/out/python3-alpharange_*.deb 2>/dev/null || true)
  if [ -z "$pydeb" ]; then
    echo "no python3-alpharange package"; fail=1
  else
    dpkg-deb -x "$pydeb" "$work/root"
    site=usr/lib/python3/dist-packages/alpharange
    expect "$site/__init__.py"
    expect "$site/__init__.pyi"
    expect "$site/py.typed"
    expect usr/share/doc/python3-alpharange/copyright
    expect usr/share/doc/python3-alpharange/changelog.gz
    so=$(ls "$work/root/$site"/_alpharange.*.so 2>/dev/null | head -1)
    if [ -n "$so" ]; then
      case "$(file -b "$so")" in *", stripped"*) ;; *) echo "not stripped: $so"; fail=1 ;; esac
    fi
    ls "$work/root/$site"/_alpharange.*.so >/dev/null 2>&1 || { echo "missing in package: $site/_alpharange.*.so"; fail=1; }
    pydepends=$(dpkg-deb -f "$pydeb" Depends)
    for p in python3-numpy python3 "alpharange (="; do
      case "$pydepends" in *"$p"*) ;; *) echo "python package does not depend on $p: $pydepends"; fail=1 ;; esac
    done
    case "$(dpkg-deb -f "$pydeb" Suggests)" in
      *openmpi*) echo "the python package suggests Open MPI, which only alpharange-mc uses"; fail=1 ;;
    esac
    # and its transport, whose mean path is the range of the same table within 1.5 %
    out=$(cd "$work" && PYTHONPATH="$work/root/usr/lib/python3/dist-packages" "$PYTHON" -c "
import alpharange
water = alpharange.Table('water, liquid')
run = alpharange.transport('water, liquid', 5.3, ions=100, seed=1)
path, csda = run['path_length_mean_g_cm2'], water.range(5.3, unit='g/cm2')
assert run['ions'] == 100 and abs(path - csda) <= 0.015 * csda, (run['ions'], path, csda)
print(water.range(5.3, unit='um'), 'um; transport mean path', path, 'g/cm2')" 2>&1) || {
      echo "the packaged module does not work: $out"; fail=1; }
    [ "$fail" -eq 0 ] && echo "package $(basename "$pydeb"): module works ($out); Depends: $pydepends"
  fi
fi
exit "$fail"
