#!/bin/sh
# Lays out the data directory that `make run` starts the program in, so that
# the checkout stays clean: DIR/files/ gets every file shipped in files/ at
# each start (a newer library or description text replaces the old one),
# except the user's own equations: userdef, postfix and the .e description
# texts are copied only when DIR/files/ has none yet, and are kept
# otherwise. Usage: tools/prepare_run_dir.sh [DIR] (default: run).
dir=${1:-run}
here=$(dirname "$0")/..
mkdir -p "$dir/files" || exit 1
for shipped in "$here"/files/*; do
    name=$(basename "$shipped")
    [ -f "$shipped" ] || continue
    case "$name" in
    userdef | postfix | *.e)
        [ -e "$dir/files/$name" ] && continue ;;
    esac
    cp "$shipped" "$dir/files/$name" || exit 1
done
