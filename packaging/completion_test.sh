#!/usr/bin/env bash
# The bash completion of alpharange-calc, loaded in a bash and asked as a user's TAB asks.
# Usage: completion_test.sh COMPLETION_SCRIPT TOOLS_DIR (the folder of the built alpharange-calc)
set -uo pipefail
script=$(realpath "$1") tools=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no qe or qec here: the command's own tables
source "$script"
fail=0

# COMPREPLY for the words of a command line, the last being the word at the cursor.
complete_words() {
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  _alpharange_calc
  printf '%s\n' "${COMPREPLY[@]}"
}
check() {  # what, expected (one candidate a line), words...
  local what=$1 expected=$2; shift 2
  local got; got=$(complete_words "$@")
  if [ "$got" != "$expected" ]; then
    printf 'FAIL %s: %s\n  expected: %s\n  got:      %s\n' "$what" "$*" "${expected//$'\n'/ | }" \
      "${got//$'\n'/ | }"
    fail=1
  fi
}

export PATH="$tools:$PATH"
# The water tables, as the built table folder names them, quoted for the command line.
water=$(cd "$tools/../tables/qec" && for f in [Ww]ater*.qec; do printf '%q\n' "${f%.qec}"; done)
[ "$(wc -l <<<"$water")" -ge 2 ] || { echo "FAIL: fewer than two water tables built"; fail=1; }
check "material" "$water" alpharange-calc at wat
check "material, any letter case" "$water" alpharange-calc at WAT
check "material of a layer" "$(printf '%q' 'Mylar (PET)')" alpharange-calc through 5.3MeV myl
check "second layer, unit as its own word" "$(printf '%q' 'Air, dry')" \
  alpharange-calc through 5.3 mylar 12 um air
check "subcommand" "range-to-energy" alpharange-calc range
check "unit of a bare thickness" $'um\nug/cm2' alpharange-calc through 5.3 mylar 12 u
check "unit joined to the number" $'40mm\n40m\n40mg/cm2' alpharange-calc range-to-energy water 40m
check "option value" "keV" alpharange-calc at water 5 --unit-energy k
check "options from --help" "--unit-length" alpharange-calc at water 5 --unit-l

# With a command that lists its tables: the names come from its list (the file field of each
# CSV row, quotes and commas in it as CSV writes them), not from the folders.
mkdir "$work/lister"
cat >"$work/lister/alpharange-calc" <<'LIST'
#!/bin/sh
[ "$1" = materials ] && [ "$2" = --csv ] || exit 2
printf 'title,file,kind,density_g_cm3,source\n'
printf '"WATER, WARM","/t/qec/Water, warm.qec",compound,1,user\n'
printf 'WATERY GEL,/t/qec/Watery gel.qec,compound,,bundled\n'
printf 'IRON,/t/qe/Iron.qe,element,7.874,bundled\n'
LIST
chmod +x "$work/lister/alpharange-calc"
PATH="$work/lister:$PATH" check "names from the list" "$(printf '%q\n%q' 'Water, warm' 'Watery gel')" \
  alpharange-calc at wat
[ "$fail" -eq 0 ] && echo "completion: all cases pass"
exit "$fail"
