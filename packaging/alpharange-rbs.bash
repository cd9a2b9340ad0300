# Bash completion for alpharange-rbs: simulate or fit first, a fit's measured file next, then
# MATERIAL THICKNESS pairs (a thickness's units, tfu and substrate offered); the options its
# --help lists and the values of those that take a word or a file. Table names and units are
# alpharange-calc's: its completion, beside this file, is loaded for them.
if ! declare -F _alpharange_calc_tables >/dev/null; then
    for _alpharange_rbs_calc in "$(dirname -- "${BASH_SOURCE[0]}")"/alpharange-calc{,.bash}; do
        if [ -f "$_alpharange_rbs_calc" ]; then
            # shellcheck source=alpharange-calc.bash
            source "$_alpharange_rbs_calc"
            break
        fi
    done
    unset _alpharange_rbs_calc
fi

_alpharange_rbs() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[0]}
    COMPREPLY=()
    declare -F _alpharange_calc_tables >/dev/null || return

    local calc
    calc="$(dirname -- "$(command -v -- "$command")")/alpharange-calc"
    [ -x "$calc" ] || calc=$(command -v alpharange-calc) || calc=$command
    local help calc_help
    help=$("$command" --help 2>/dev/null)
    calc_help=$("$calc" --help 2>/dev/null)

    case $prev in
        --geometry) _alpharange_calc_offer "$cur" $'ibm\ncornell\ngeneral'; return ;;
        --ion) _alpharange_calc_offer "$cur" $'he4\nhe3'; return ;;
        --screening) _alpharange_calc_offer "$cur" $'andersen\nlecuyer\nnone'; return ;;
        --charge-state) _alpharange_calc_offer "$cur" $'1\n2'; return ;;
        --stopping) _alpharange_calc_offer "$cur" $'own\nbragg'; return ;;
        --fit)
            local done=${cur%"${cur##*,}"}
            _alpharange_calc_offer "${cur##*,}" \
                $'thickness1\nthickness2\nfluence\nenergy\nslope\noffset\nquadratic\nresolution\nspread'
            COMPREPLY=("${COMPREPLY[@]/#/$done}")
            return
            ;;
        --layers | --idf) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
        --tables) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    esac
    local valued
    valued=$(printf '%s\n' "$help" | grep -oE -- '^ +--[a-z-]+ [A-Z]' | grep -oE -- '--[a-z-]+')
    if grep -qxF -- "$prev" <<<"$valued"; then return; fi
    if [[ $cur == -* ]]; then
        _alpharange_calc_offer "$cur" "$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)"
        return
    fi

    local words=() k
    for ((k = 1; k < COMP_CWORD; k++)); do
        if grep -qxF -- "${COMP_WORDS[k]}" <<<"$valued"; then
            ((k++))
        elif [[ ${COMP_WORDS[k]} != -* ]]; then
            words+=("${COMP_WORDS[k]}")
        fi
    done
    if [ "${#words[@]}" -eq 0 ]; then
        _alpharange_calc_offer "$cur" $'simulate\nfit'
        return
    fi
    local first=1
    if [ "${words[0]}" = fit ]; then
        if [ "${#words[@]}" -eq 1 ]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
        fi
        first=2
    fi
    # MATERIAL THICKNESS pairs after the subcommand (and the measured file).
    local n=$((${#words[@]} - first))
    if [ $((n % 2)) -eq 0 ]; then
        if [[ $cur == */* ]]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        else
            _alpharange_calc_offer "$cur" "$(_alpharange_calc_tables "$calc")"
        fi
    elif [[ $cur =~ ^([0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?) ]]; then
        _alpharange_calc_offer "$cur" \
            "$( (_alpharange_calc_units "$calc_help" --unit-length; echo tfu) |
                sed "s|^|${BASH_REMATCH[1]}|")"
    else
        _alpharange_calc_offer "$cur" substrate
    fi
}

complete -F _alpharange_rbs alpharange-rbs
