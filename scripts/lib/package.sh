# The release zip: made by scripts/package, checked by scripts/test.
# Needs packages.sh and windows.sh; run from the source folder.

# The zip that the build folder DIR makes (its target release-zip).
release_zip_of() {
    sed -n 's/^TIVALO_RELEASE_ZIP:INTERNAL=//p' "$1/CMakeCache.txt"
}

# Configures DIR from PRESET and builds its target release-zip; the build's
# output goes to DIR/release-zip.log and is shown only when it fails.
build_release_zip() {
    local preset=$1 dir=$2
    cmake --preset "$preset" >/dev/null
    if ! cmake --build "$dir" -j"$(nproc)" --target release-zip >"$dir/release-zip.log" 2>&1; then
        cat "$dir/release-zip.log" >&2
        return 1
    fi
}

# The check of the release: scripts/package makes the zip; the 32-bit build
# of scripts/test (build-win32/) packs its own program into a second zip,
# which must be the same byte for byte; the zip holds what it should; and,
# where this host runs 32-bit Windows programs, the program unpacked into a
# folder whose path has spaces and non-ASCII letters saves a capture into
# that folder and ends from its tray menu (PackageE2eTest, in build/).
check_release_package() {
    ensure_packages python3
    echo "== release package: scripts/package"
    scripts/package
    local zip again
    zip=$(release_zip_of build-package-win32)
    echo "== release package: the same zip again from build-win32/"
    build_release_zip win32 build-win32
    again=$(release_zip_of build-win32)
    if ! cmp -s "$zip" "$again"; then
        echo "error: two builds of the release differ:" >&2
        sha256sum "$zip" "$again" >&2
        return 1
    fi
    echo "   same checksum: $(cut -d' ' -f1 "$again.sha256")"
    echo "== release package: its contents"
    /usr/bin/python3 scripts/lib/release-check "$zip" "$PWD"

    if ! can_run_windows_programs 32; then
        echo "== release package run skipped: this host cannot run 32-bit Windows programs"
        return 0
    fi
    local work status=0
    work=$(mktemp -d)
    local folder="$work/Tivalo Prüfung ä"
    /usr/bin/python3 -m zipfile -e "$zip" "$folder"
    echo "== release package run: $folder/Tivalo/tivalo.exe under Wine on a virtual display"
    cmake --preset native >/dev/null
    cmake --build build -j"$(nproc)" --target e2e_tests >/dev/null
    TIVALO_PACKAGED_EXE="$folder/Tivalo/tivalo.exe" build/tests/e2e/e2e_tests --gtest_filter='PackageE2eTest.*' ||
        status=$?
    rm -rf "$work"
    return $status
}
