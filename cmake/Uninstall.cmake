# Removes what the last install from a build folder put in place, as its
# install_manifest.txt lists it, and our own data folders once empty. Shared
# folders (bin, share/man/man1, the icon theme) stay.
#
#   cmake -DBUILD=<build folder> -P cmake/Uninstall.cmake
#   cmake -DMANIFEST=<manifest file> -P cmake/Uninstall.cmake
if(MANIFEST)
  set(manifest ${MANIFEST})
else()
  set(manifest ${BUILD}/install_manifest.txt)
endif()
if(NOT EXISTS ${manifest})
  message(FATAL_ERROR "nothing to uninstall: ${manifest} is missing (make install writes it)")
endif()
file(STRINGS ${manifest} files)
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    message(STATUS "Removed ${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  while(dir MATCHES "/share/lumorax(/|$)" AND IS_DIRECTORY "${dir}")
    file(GLOB left LIST_DIRECTORIES true "${dir}/*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
file(REMOVE ${manifest})
