#!/usr/bin/env bash
# Writes the manual page of a program, gzipped, from what its --help prints, through help2man.
#   man_page.sh PROGRAM "WHAT IT DOES" VERSION OUTPUT.1.gz
# The help is asked once, in an empty folder with an empty home and without a display, so that
# a window program that does not answer --help (it would open its window) touches nothing of
# the user's and is stopped after a few seconds; a program that fails or says nothing gets a
# page from its one-line description alone.
set -euo pipefail
program=$(realpath "$1") description=$2 version=$3 output=$4
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! help=$(cd "$work" && env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME \
            HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
            timeout 5 "$program" --help 2>&1 </dev/null) || [ -z "$help" ]; then
  echo "man_page.sh: $name --help gave no help; its page has only its description" >&2
  help="usage: $name"
fi
# an example line stands apart, so that the page does not run it into the text above it
printf '%s\n' "$help" | sed 's/^\( *\)example: /\n\1example: /' >"$work/help.txt"

# help2man runs the program it is given; this stand-in, of the same name, prints the help read
# above (its version is given, so it is not asked).
mkdir "$work/bin"
printf '#!/bin/sh\ncat "%s"\n' "$work/help.txt" >"$work/bin/$name"
chmod +x "$work/bin/$name"
"${HELP2MAN:-help2man}" --no-info --no-discard-stderr --section=1 --name="$description" \
  --version-string="$version" --output="$work/$name.1" "$work/bin/$name"
gzip -9n -c "$work/$name.1" >"$output"
