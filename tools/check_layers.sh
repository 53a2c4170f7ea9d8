#!/bin/sh
# Checks that every include between the program's folders goes down the
# layer order of ARCHITECTURE.md: a file includes its own layer and the
# layers below, never above. The layer of a file is given by its folder
# alone. Prints one line per include that goes up, naming the file, the
# line and the include, and exits 1; exits 0 when there is none. Usage:
# tools/check_layers.sh [SOURCE_ROOT] (default: this tree). tests/, bench/
# and fuzz/ may include anything and are not checked. The platform
# libraries (SDL2, cairo) may be included only under graphics/kernel/platform/.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# The layer of a path, lowest first, as "RANK NAME"; empty outside the layers.
# The platform files sit above the core, so that no core file includes them;
# only the programs' main files, at the top, do.
layer_of() {
    case "$1" in
    graphics/kernel/platform/*) echo "9 platform" ;;
    graphics/kernel/*) echo "0 kernel" ;;
    shell/records/* | equations/records/* | dialogue/console/*) echo "1 records" ;;
    expr/*) echo "2 expr" ;;
    equations/*) echo "3 equations" ;;
    graphics/*) echo "4 views" ;;
    numerics/*) echo "5 numerics" ;;
    dialogue/*) echo "6 dialogs" ;;
    output/*) echo "7 output" ;;
    shell/programs/*) echo "10 programs" ;;
    shell/*) echo "8 shell" ;;
    esac
}

status=0
scratch="${TMPDIR:-/tmp}/layers.$$"
for file in $(find graphics expr equations numerics dialogue output shell \
                   -name '*.cpp' -o -name '*.h' 2>/dev/null | sort); do
    own=$(layer_of "$file")
    [ -n "$own" ] || continue
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1 \2/' > "$scratch"
    while read -r line target; do
        theirs=$(layer_of "$target")
        [ -n "$theirs" ] || continue
        if [ "${theirs%% *}" -gt "${own%% *}" ]; then
            echo "$file:$line: includes \"$target\" (layer ${theirs#* }), above its own layer ${own#* }"
            status=1
        fi
    done < "$scratch"
    case "$file" in graphics/kernel/platform/*) continue ;; esac
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(SDL\|cairo\)' "$file" |
        sed 's/^\([0-9]*\):[^<]*<\([^>]*\)>.*/\1 \2/' > "$scratch"
    while read -r line target; do
        echo "$file:$line: includes <$target>, a platform library, outside the platform files"
        status=1
    done < "$scratch"
done
rm -f "$scratch"
[ $status = 0 ] || echo "Includes must go down the layers in ARCHITECTURE.md: move the code, or return what happened to the caller."
exit $status
