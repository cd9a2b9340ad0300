# Bash completion for alpharange-mc: merge or a material first, then the energy, then MATERIAL
# THICKNESS pairs; the options its --help lists and the values of those that take a word or a
# file. Table names and units are alpharange-calc's (the same tables, the same quantities): its
# completion, beside this file, is loaded for them.
if ! declare -F _alpharange_calc_tables >/dev/null; then
    for _alpharange_mc_calc in "$(dirname -- "${BASH_SOURCE[0]}")"/alpharange-calc{,.bash}; do
        if [ -f "$_alpharange_mc_calc" ]; then
            # shellcheck source=alpharange-calc.bash
            source "$_alpharange_mc_calc"
            break
        fi
    done
    unset _alpharange_mc_calc
fi

_alpharange_mc() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[0]}
    COMPREPLY=()
    declare -F _alpharange_calc_tables >/dev/null || return

    # alpharange-calc beside this command (else on PATH) lists the tables and names the units.
    local calc
    calc="$(dirname -- "$(command -v -- "$command")")/alpharange-calc"
    [ -x "$calc" ] || calc=$(command -v alpharange-calc) || calc=$command
    local help calc_help
    help=$("$command" --help 2>/dev/null)
    calc_help=$("$calc" --help 2>/dev/null)

    case $prev in
        --geometry) _alpharange_calc_offer "$cur" $'stack\ninfinite'; return ;;
        --layers | --histograms) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
        --tables) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    esac
    # An option that takes a value is listed with it ("  --ions N"): nothing to offer for it.
    local valued
    valued=$(printf '%s\n' "$help" | grep -oE -- '^ +--[a-z-]+ [A-Z]' | grep -oE -- '--[a-z-]+')
    if grep -qxF -- "$prev" <<<"$valued"; then return; fi
    if [[ $cur == -* ]]; then
        _alpharange_calc_offer "$cur" "$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
        return
    fi

    # The words before the cursor, options and their values left out.
    local words=() k
    for ((k = 1; k < COMP_CWORD; k++)); do
        if grep -qxF -- "${COMP_WORDS[k]}" <<<"$valued"; then
            ((k++))
        elif [[ ${COMP_WORDS[k]} != -* ]]; then
            words+=("${COMP_WORDS[k]}")
        fi
    done
    if [ "${words[0]:-}" = merge ]; then
        mapfile -t COMPREPLY < <(compgen -f -X '!*.json' -- "$cur"; compgen -d -- "$cur")
        return
    fi

    # MATERIAL ENERGY [MATERIAL THICKNESS ...]: a material at the even places, the energy at the
    # first odd one, a thickness at the others; a number typed is offered with its units.
    local n=${#words[@]} option=--unit-length
    [ "$n" -eq 1 ] && option=--unit-energy
    if [ $((n % 2)) -eq 0 ]; then
        if [[ $cur == */* ]]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        else
            [ "$n" -eq 0 ] && _alpharange_calc_offer "$cur" merge
            _alpharange_calc_offer "$cur" "$(_alpharange_calc_tables "$calc")"
        fi
    elif [[ $cur =~ ^([0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?) ]]; then
        _alpharange_calc_offer "$cur" \
            "$(_alpharange_calc_units "$calc_help" "$option" | sed "s|^|${BASH_REMATCH[1]}|")"
    fi
}

complete -F _alpharange_mc alpharange-mc
