# Binaries in the program's folder find each other through $ORIGIN alone,
# in the build tree as once installed. CMake's own build-tree run path for
# them ended in empty entries, which the loader reads as the current folder:
# a library of the right name there would have been loaded.
function(z_origin_run_path_in_bin dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(out ${t} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      get_target_property(out ${t} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(out STREQUAL ZERKO_BIN_DIR)
      set_target_properties(${t} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    z_origin_run_path_in_bin(${d})
  endforeach()
endfunction()
