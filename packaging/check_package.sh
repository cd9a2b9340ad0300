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
            "alpharange-tables.1.gz:\\-\\-formula"; do
  file=$man/${page%%:*}
  expect "$file"
  if [ -e "$work/root/$file" ] && ! zcat "$work/root/$file" | grep -qF -- "${page#*:}"; then
    echo "manual page $file does not have its program's help (${page#*:})"; fail=1
  fi
done
expect usr/share/bash-completion/completions/alpharange-calc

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
[ "$fail" -eq 0 ] && echo "package $(basename "$deb"): all files in place; Depends: $depends"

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
    out=$(cd "$work" && PYTHONPATH="$work/root/usr/lib/python3/dist-packages" "$PYTHON" -c \
      "import alpharange; print(alpharange.Table('water, liquid').range(5.3, unit='um'))" 2>&1) || {
      echo "the packaged module does not work: $out"; fail=1; }
    [ "$fail" -eq 0 ] && echo "package $(basename "$pydeb"): module works ($out um); Depends: $pydepends"
  fi
fi
exit "$fail"
