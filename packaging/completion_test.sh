#!/usr/bin/env bash
# The bash completions of alpharange-calc and alpharange-mc, loaded in a bash and asked as a
# user's TAB asks. Usage: completion_test.sh CALC_COMPLETION TOOLS_DIR [MC_COMPLETION], TOOLS_DIR
# the folder of the built commands.
set -uo pipefail
script=$(realpath "$1") tools=$(cd "$2" && pwd) mc_script=${3:+$(realpath "$3")}
rbs_script=${4:+$(realpath "$4")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # no qe or qec here: the command's own tables
source "$script"
fail=0

# COMPREPLY for the words of a command line, the last being the word at the cursor.
complete_words() {
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  "_${1//-/_}"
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
check "stopping-power unit" "$(printf '%q\n%q' 'MeV/(mg/cm2)' 'MeV/cm')" \
  alpharange-calc at water 5 --unit-stopping MeV/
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

# alpharange-mc's, loaded alone: it brings alpharange-calc's table names and units itself.
if [ -n "$mc_script" ]; then
  mkdir -p runs/old
  touch runs/a.json runs/notes.txt
  (
    unset -f _alpharange_calc _alpharange_calc_tables _alpharange_calc_offer _alpharange_calc_units
    fail=0
    source "$mc_script"
    check "mc: material" "$water" alpharange-mc wat
    check "mc: material or merge" $'merge\nMethane' alpharange-mc me
    check "mc: energy's units" $'5eV\n5keV\n5MeV\n5GeV\n5MeV/u' alpharange-mc water 5
    check "mc: material of a layer" "$(printf '%q' 'Mylar (PET)')" alpharange-mc water 5.3 myl
    check "mc: thickness's units" $'12um\n12ug/cm2' alpharange-mc water 5.3 mylar 12u
    check "mc: an option's value is no word" "$(printf '%q' 'Mylar (PET)')" \
      alpharange-mc water 5.3 --ions 100 myl
    check "mc: nothing for a number's option" "" alpharange-mc water 5.3 --ions ""
    check "mc: options from --help" "--geometry" alpharange-mc water 5.3 --geo
    check "mc: geometry" "infinite" alpharange-mc water 5.3 --geometry i
    check "mc: the angle bins' options" $'--angle-bins\n--angle-max' alpharange-mc water 5.3 --angle-
    check "mc: displacement energy" "--displacement-energy" alpharange-mc water 5.3 --disp
    check "mc: nothing for the displacement energies" "" \
      alpharange-mc water 5.3 --displacement-energy ""
    check "mc: runs to merge" $'runs/a.json\nruns/old' alpharange-mc merge runs/
    exit "$fail"
  ) || fail=1
fi
# alpharange-rbs's, loaded alone likewise.
if [ -n "$rbs_script" ]; then
  (
    unset -f _alpharange_calc _alpharange_calc_tables _alpharange_calc_offer _alpharange_calc_units
    fail=0
    source "$rbs_script"
    check "rbs: subcommand" "simulate" alpharange-rbs si
    check "rbs: material" "$water" alpharange-rbs simulate wat
    check "rbs: thickness's units" $'12um\n12ug/cm2' alpharange-rbs simulate gold 12u
    check "rbs: areal density" "600tfu" alpharange-rbs simulate gold 600t
    check "rbs: substrate" "substrate" alpharange-rbs simulate gold 10nm silicon sub
    check "rbs: measured file" "runs/a.json" alpharange-rbs fit runs/a
    check "rbs: a fit's material" "$water" alpharange-rbs fit runs/a.json wat
    check "rbs: fit names after a comma" "thickness1,fluence" alpharange-rbs fit m gold 1nm --fit thickness1,fl
    check "rbs: geometry" "cornell" alpharange-rbs simulate --geometry c
    check "rbs: options from --help" "--solid-angle" alpharange-rbs simulate --sol
    exit "$fail"
  ) || fail=1
fi
[ "$fail" -eq 0 ] && echo "completion: all cases pass"
exit "$fail"
