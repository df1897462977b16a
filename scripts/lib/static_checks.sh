# The checks that read the sources rather than run them: the layout that
# .clang-format sets, and the clang-tidy checks of .clang-tidy. Needs
# packages.sh; run from the top of the source tree.
#
# check_formatting: fails when a C++ file of the tree differs from what
# clang-format makes of it, and names the lines.
#
# start_clang_tidy BUILD_DIR: starts clang-tidy over every source file of the
# tree that BUILD_DIR (a native build, configured) compiles. It runs in the
# background at the lowest priority, so that it takes the processor time the
# single-threaded steps of the test run leave idle. finish_clang_tidy waits
# for it, prints what it found and fails on any finding.

# The folders whose files and headers are ours; the build folders hold only
# generated sources.
OUR_SOURCES="^$PWD/(src|tools|bench|tests)/"

check_formatting() {
    ensure_packages clang-format
    echo "== formatting: every C++ file as .clang-format lays it out"
    if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
        echo "the lines above differ from the layout; git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i mends them" >&2
        return 1
    fi
}

start_clang_tidy() {
    local dir=${1:?usage: start_clang_tidy BUILD_DIR}
    ensure_packages clang-tidy
    CLANG_TIDY_LOG="$dir/clang-tidy.log"
    echo "== clang-tidy over $dir/compile_commands.json, in the background (log: $CLANG_TIDY_LOG)"
    nice -n 19 run-clang-tidy -p "$dir" -j"$(nproc)" -quiet -header-filter="$OUR_SOURCES" "$OUR_SOURCES" \
        >"$CLANG_TIDY_LOG" 2>&1 &
    CLANG_TIDY_PID=$!
    trap 'kill "$CLANG_TIDY_PID" 2>/dev/null || true' EXIT
}

finish_clang_tidy() {
    echo "== clang-tidy: waiting for the checks started after the native build"
    local status=0
    wait "$CLANG_TIDY_PID" || status=$?
    trap - EXIT
    # The findings, without the runner's colours, command lines and counts.
    sed 's/\x1b\[[0-9;]*m//g' "$CLANG_TIDY_LOG" | grep -v '^clang-tidy-[0-9]* \|^[0-9]* warnings\? generated\.$' || true
    if [ "$status" -ne 0 ]; then
        echo "clang-tidy found the faults above (exit $status)" >&2
        return 1
    fi
    echo "== clang-tidy: no findings"
}
