#!/bin/sh
# Checks that every include between the program's folders goes down the
# layer order of ARCHITECTURE.md: a file includes its own layer and the
# layers below, never above. Prints one line per include that goes up,
# naming the file, the line and the include, and exits 1; exits 0 when there
# is none. Usage: tools/check_layers.sh [SOURCE_ROOT] (default: this tree).
# tests/ and bench/ may include anything and are not checked. The platform
# libraries (SDL2, cairo) may be included only by the platform files below,
# which CMake keeps out of kalivo_core.
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# The layer of a path, lowest first; empty for paths outside the layers.
# The shared records and the PromptLine's console services are named file by
# file (with what they are built from); the rest goes by folder.
layer_of() {
    case "$1" in
    graphics/kernel/*) echo "0 kernel" ;;
    shell/setup_state.* | equations/equation_table.* | equations/library_reader.* | \
    equations/library_record.* | dialogue/prompt_line.* | dialogue/input.* | \
    dialogue/line_editor.* | dialogue/number_parse.* | dialogue/transcript.*)
        echo "1 records" ;;
    expr/*) echo "2 expr" ;;
    equations/*) echo "3 equations" ;;
    graphics/*) echo "4 views" ;;
    numerics/*) echo "5 numerics" ;;
    dialogue/*) echo "6 dialogs" ;;
    output/*) echo "7 output" ;;
    shell/*) echo "8 shell" ;;
    esac
}

# The platform files: the window back-end and the image writers.
is_platform_file() {
    case "$1" in
    graphics/kernel/sdl_backend.cpp | graphics/kernel/png_file.cpp | \
    graphics/kernel/pdf_page.cpp | graphics/kernel/cairo_image.h) return 0 ;;
    esac
    return 1
}

status=0
for file in $(find graphics expr equations numerics dialogue output shell \
                   -name '*.cpp' -o -name '*.h' 2>/dev/null | sort); do
    own=$(layer_of "$file")
    [ -n "$own" ] || continue
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1 \2/' > "${TMPDIR:-/tmp}/layers.$$"
    while read -r line target; do
        theirs=$(layer_of "$target")
        [ -n "$theirs" ] || continue
        if [ "${theirs%% *}" -gt "${own%% *}" ]; then
            echo "$file:$line: includes \"$target\" (layer ${theirs#* }), above its own layer ${own#* }"
            status=1
        fi
    done < "${TMPDIR:-/tmp}/layers.$$"
    if ! is_platform_file "$file"; then
        grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<\(SDL\|cairo\)' "$file" |
            sed 's/^\([0-9]*\):[^<]*<\([^>]*\)>.*/\1 \2/' > "${TMPDIR:-/tmp}/layers.$$"
        while read -r line target; do
            echo "$file:$line: includes <$target>, a platform library, outside the platform files"
            status=1
        done < "${TMPDIR:-/tmp}/layers.$$"
    fi
done
rm -f "${TMPDIR:-/tmp}/layers.$$"
[ $status = 0 ] || echo "Includes must go down the layers in ARCHITECTURE.md: move the code, or return what happened to the caller."
exit $status
