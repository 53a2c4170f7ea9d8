#!/bin/sh
# Runs every test binary of build/ twice in one process in random order
# (--gtest_repeat=2 --gtest_shuffle), from the repository root as ctest does,
# with a temporary directory of its own; fails when a binary fails or when
# anything is left in that directory. Run after make test.
cd "$(dirname "$0")/.." || exit 2
tmp=$(mktemp -d) && logs=$(mktemp -d) || exit 2
jobs=$(nproc 2>/dev/null || echo 2)
ls build/*_test build/*_test_compact 2>/dev/null |
    TMPDIR=$tmp LOGS=$logs xargs -P "$jobs" -I{} sh -c \
        '{} --gtest_repeat=2 --gtest_shuffle >"$LOGS/$(basename {}).log" 2>&1 || touch "$LOGS/$(basename {}).failed"'
status=0
for mark in "$logs"/*.failed; do
    [ -e "$mark" ] || continue
    name=$(basename "$mark" .failed)
    echo "build/$name fails when repeated or shuffled:"
    grep -E "^\[  FAILED|Failure|random seed" "$logs/$name.log" | head -20
    status=1
done
if [ -n "$(ls -A "$tmp")" ]; then
    echo "Tests left files in the temporary directory:"
    ls -A "$tmp" | head -20
    status=1
fi
rm -rf "$tmp" "$logs"
exit $status
