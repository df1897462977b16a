# The Windows builds: MinGW-w64 cross compilers and Wine to run their programs.
# Needs packages.sh.

# The cross compilers and zlib alone: enough to build the programs.
ensure_windows_compilers() {
    ensure_packages g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
}

ensure_windows_toolchains() {
    ensure_windows_compilers
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "== packages: adding the i386 architecture for 32-bit Wine"
        as_root dpkg --add-architecture i386
        as_root apt-get update -q
    fi
    # fonts-wine: Wine's own Tahoma and Marlett; without them Wine lays text out in a
    # wider substitute font and draws the caption buttons as letters.
    ensure_packages wine wine64 wine32:i386 fonts-wine
}

# Whether Wine's loader for BITS-bit programs starts on this host. Some hosts
# (sandboxes among them) cannot execute 32-bit code at all.
can_run_windows_programs() {
    local loader=/usr/lib/wine/wine64
    [ "$1" = 32 ] && loader=/usr/lib/wine/wine
    [ -x "$loader" ] && "$loader" --version >/dev/null 2>&1
}

# The build whose program the end-to-end tests run: TIVALO_E2E_BITS (32 or
# 64) when set, else the 32-bit program where this host runs it, else the
# 64-bit one; nothing when no Wine runs here. A choice this host cannot run
# is an error.
end_to_end_bits() {
    case "${TIVALO_E2E_BITS:-}" in
        32 | 64)
            if ! can_run_windows_programs "$TIVALO_E2E_BITS"; then
                echo "error: TIVALO_E2E_BITS=$TIVALO_E2E_BITS, but this host cannot run $TIVALO_E2E_BITS-bit Windows programs" >&2
                return 1
            fi
            echo "$TIVALO_E2E_BITS"
            return 0 ;;
        "") ;;
        *) echo "error: TIVALO_E2E_BITS is '$TIVALO_E2E_BITS'; use 32 or 64" >&2; return 1 ;;
    esac
    local bits
    for bits in 32 64; do
        if can_run_windows_programs $bits; then echo $bits; return 0; fi
    done
}
