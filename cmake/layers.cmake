# The layers of src/ are targets, and a target reaches only its own headers and
# those of the targets it links: an include that runs up a layer, or sideways
# into one it does not link, finds no file.
#
# src/ itself is on no target's include path. Instead each target gets an
# include root in the build folder, layers/<target>/, holding one forwarding
# header per header it owns ("core/types.h" holds #include "<src>/core/types.h"),
# so the code keeps its spelling from src/. A forwarder names its header by
# its full path: diagnostics, __FILE__ and the dependency lists name the file
# in src/, and the build needs no symbolic links from the file system.

# tivalo_layer_headers(TARGET FOLDER...): TARGET owns the headers directly in
# each FOLDER (relative to src/, subfolders not included) and shows them to
# itself and to every target that links it.
function(tivalo_layer_headers target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(forwarders)
  foreach(folder IN LISTS ARGN)
    # A header added to the folder reconfigures the build.
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      set(forwarder ${root}/${folder}/${name})
      list(APPEND forwarders ${forwarder})
      # Written only when its text changes, so a reconfiguration rebuilds nothing.
      file(CONFIGURE OUTPUT ${forwarder} CONTENT "#include \"${header}\"\n")
    endforeach()
  endforeach()
  # A header removed or moved from the folder leaves no forwarder behind.
  file(GLOB_RECURSE present ${root}/*)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST forwarders)
      file(REMOVE ${file})
    endif()
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
