# Bash completion for alpharange-calc: its subcommands, its options (as its --help lists them),
# the units a quantity takes, and the names of the tables it can use.

# The tables' names (file names without extension, which the command accepts as the material),
# one a line: from `alpharange-calc materials --csv`, the field of each row that names a .qe or
# .qec file; when that subcommand fails, from the folders the command reads: qe and qec of the
# working directory when it has either, else the installed (or built) tables and the user's.
_alpharange_calc_tables() {
    local command=$1 listing
    if listing=$("$command" materials --csv 2>/dev/null) && [ -n "$listing" ]; then
        printf '%s\n' "$listing" | awk '
            # Splits a CSV line on commas outside double quotes, and prints each field that
            # names a table file, as its file name without folder and extension.
            {
                field = ""; quoted = 0
                for (i = 1; i <= length($0) + 1; i++) {
                    c = substr($0, i, 1)
                    if (quoted && c == "\"" && substr($0, i + 1, 1) == "\"") { field = field c; i++ }
                    else if (c == "\"") quoted = !quoted
                    else if (!quoted && (c == "," || c == "")) {
                        if (field ~ /\.qec?$/) {
                            sub(/^.*\//, "", field); sub(/\.qec?$/, "", field); print field
                        }
                        field = ""
                    } else field = field c
                }
            }'
        return
    fi
    local folders=() bin data
    if [ -d qe ] || [ -d qec ]; then
        folders=(.)
    else
        bin=$(dirname -- "$(command -v -- "$command")")
        folders=("$bin/../share/alpharange/tables" "$bin/../tables")
        data=${XDG_DATA_HOME:-$HOME/.local/share}
        folders+=("$data/alpharange/tables")
    fi
    local folder file
    for folder in "${folders[@]}"; do
        for file in "$folder"/qe/*.qe "$folder"/qec/*.qec; do
            [ -f "$file" ] || continue
            file=${file##*/}
            printf '%s\n' "${file%.*}"
        done
    done
}

# Adds to COMPREPLY each line of $2 that begins with $1, letter case ignored (as the command
# matches names), quoted for the command line.
_alpharange_calc_offer() {
    local typed=$1 line
    typed=${typed//\\/}
    typed=${typed#[\"\']}
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        if [[ ${line,,} == "${typed,,}"* ]]; then
            COMPREPLY+=("$(printf '%q' "$line")")
        fi
    done <<<"$2"
}

_alpharange_calc() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[0]}
    local energy_units=$'eV\nkeV\nMeV\nGeV\nMeV/u'
    local length_units=$'nm\num\nmm\ncm\nm\nug/cm2\nmg/cm2\ng/cm2'
    local stopping_units=$'MeV cm2/g\nkeV/um\nMeV/cm\nMeV/(mg/cm2)'
    COMPREPLY=()

    case $prev in
        --unit-energy) _alpharange_calc_offer "$cur" "$energy_units"; return ;;
        --unit-length) _alpharange_calc_offer "$cur" "$length_units"; return ;;
        --unit-stopping) _alpharange_calc_offer "$cur" "$stopping_units"; return ;;
        --outside) _alpharange_calc_offer "$cur" $'stop\nskip\nempty'; return ;;
        --energies | --layers) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --density | --composition) return ;;
    esac
    if [[ $cur == -* ]]; then
        local options
        options=$("$command" --help 2>&1 | grep -o -- '--[a-z][a-z-]*' | sort -u)
        _alpharange_calc_offer "$cur" "$options"
        return
    fi

    # The words before the cursor, options and their values left out: the subcommand first.
    local words=() k
    for ((k = 1; k < COMP_CWORD; k++)); do
        case ${COMP_WORDS[k]} in
            --unit-energy | --unit-length | --unit-stopping | --outside | --energies | --layers | \
                --density | --composition) ((k++)) ;;
            -*) ;;
            *) words+=("${COMP_WORDS[k]}") ;;
        esac
    done
    if [ ${#words[@]} -eq 0 ]; then
        _alpharange_calc_offer "$cur" $'at\nrange-to-energy\nthrough\nmaterials'
        return
    fi

    # What the word at the cursor is: a material, a quantity (its unit may be part of it, 12um,
    # or the next word, 12 um), or the unit of the bare number before it.
    local subcommand=${words[0]} expect pending="" word
    local number='^[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$'
    case $subcommand in
        at) expect=material ;;
        range-to-energy) expect=material ;;
        through) expect=energy ;;
        *) return ;;
    esac
    for word in "${words[@]:1}"; do
        if [ -n "$pending" ]; then
            local units=$energy_units
            [ "$pending" = length ] && units=$length_units
            pending=""
            if grep -qxF -- "$word" <<<"$units"; then continue; fi
        fi
        [[ $word =~ $number ]] && [ "$expect" != material ] && pending=$expect
        case $subcommand:$expect in
            at:material) expect=energy ;;
            range-to-energy:material) expect=length ;;
            through:energy | through:length) expect=material ;;
            through:material) expect=length ;;
        esac
    done
    local units=$energy_units
    [ "${pending:-$expect}" = length ] && units=$length_units
    if [[ $cur =~ ^([0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?) ]] && [ "$expect" != material ]; then
        _alpharange_calc_offer "$cur" "$(printf '%s\n' "$units" | sed "s|^|${BASH_REMATCH[1]}|")"
    elif [ -n "$pending" ]; then
        _alpharange_calc_offer "$cur" "$units"
    elif [ "$expect" = material ]; then
        if [[ $cur == */* ]]; then
            COMPREPLY=($(compgen -f -- "$cur"))
        else
            _alpharange_calc_offer "$cur" "$(_alpharange_calc_tables "$command")"
        fi
    fi
}

complete -F _alpharange_calc alpharange-calc
