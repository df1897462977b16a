# The release: target release-zip packs tivalo.exe with the user's guide, the
# licence and the program's checksum into TIVALO_DIST_DIR/tivalo-VERSION-winBITS.zip,
# with the zip's own checksum beside it. It runs at every build, so the
# zip's file dates follow the commit (scripts/lib/release-zip).
set(TIVALO_DIST_DIR "${CMAKE_BINARY_DIR}/dist" CACHE PATH "Folder that receives the release zip")

# Debian's own python3 where it is there: its zlib compresses the same on every
# Debian machine, so every such machine makes the same zip.
find_program(TIVALO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TIVALO_PYTHON python3 REQUIRED)

math(EXPR release_bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(TIVALO_RELEASE_ZIP "${TIVALO_DIST_DIR}/tivalo-${PROJECT_VERSION}-win${release_bits}.zip" CACHE INTERNAL
    "The release zip; its checksum file has the same name and .sha256 added")
add_custom_target(release-zip
  COMMAND ${TIVALO_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/lib/release-zip
          --version ${PROJECT_VERSION} --exe $<TARGET_FILE:tivalo>
          --readme ${PROJECT_SOURCE_DIR}/docs/release/README.txt --license ${PROJECT_SOURCE_DIR}/LICENSE
          --source ${PROJECT_SOURCE_DIR} --zip ${TIVALO_RELEASE_ZIP}
  VERBATIM)
add_dependencies(release-zip tivalo)
