# One library target per folder. z_layer() records which folders a layer may
# include from; the "layering" test checks every #include against that map.
#
#   z_layer(<target> [PLATFORM|SHARED|MODULE] [DEPS <layer targets...>] [LIBS <system libs...>]
#           [HEADERS <system libs...>])
#
# HEADERS: system libraries whose headers the layer includes but which it
# does not link: it opens them when first needed (platform/kernel/host_library.h).
#
# PLATFORM layers are object libraries that together make the one shared
# platform library, zplatform (as the handheld's core library was one DLL):
# the program and every shared module use the same windows, handles and
# registry. Other layers link zplatform, never a platform layer directly.
#
# Sources are the .cpp files of the calling folder itself (subfolders are
# layers of their own).
set_property(GLOBAL PROPERTY Z_LAYERS "")

function(z_layer target)
  cmake_parse_arguments(L "PLATFORM;SHARED;MODULE" "" "DEPS;LIBS;HEADERS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(L_PLATFORM AND NOT sources)
    add_library(${target} INTERFACE)
    _z_record(${target} "${L_DEPS}")
    return()
  elseif(L_PLATFORM)
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PUBLIC ${L_LIBS})
    foreach(h IN LISTS L_HEADERS)
      target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${h},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    _z_record(${target} "${L_DEPS}")
    set_property(GLOBAL APPEND PROPERTY Z_PLATFORM_LAYERS ${target})
    return()
  elseif(L_MODULE)
    add_library(${target} MODULE ${sources})
  elseif(L_SHARED)
    add_library(${target} SHARED ${sources})
  elseif(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  _z_link_targets(link "${L_DEPS}")
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${link} ${L_LIBS})
  else()
    target_link_libraries(${target} PUBLIC ${link} ${L_LIBS})
  endif()
  _z_record(${target} "${L_DEPS}")
endfunction()

# Platform layers are reached through zplatform.
function(_z_link_targets out deps)
  set(result "")
  foreach(d IN LISTS deps)
    if(d MATCHES "^platform_")
      list(APPEND result zplatform)
    else()
      list(APPEND result ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_z_record target deps)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY Z_LAYERS ${target})
  set_property(GLOBAL PROPERTY Z_LAYER_FOLDER_${target} ${folder})
  set_property(GLOBAL PROPERTY Z_LAYER_DEPS_${target} ${deps})
endfunction()

# The shared platform library from every PLATFORM layer declared so far.
function(z_platform_library)
  get_property(layers GLOBAL PROPERTY Z_PLATFORM_LAYERS)
  add_library(zplatform SHARED)
  set(script ${CMAKE_SOURCE_DIR}/platform/zplatform.map)
  # --no-undefined: a call from the platform into a back end built as a
  # module of its own (X11) fails the build instead of every program's start.
  target_link_options(zplatform PRIVATE -Wl,--version-script=${script} -Wl,--no-undefined)
  set_property(TARGET zplatform APPEND PROPERTY LINK_DEPENDS ${script})
  foreach(l IN LISTS layers)
    target_sources(zplatform PRIVATE $<TARGET_OBJECTS:${l}>)
    get_target_property(libs ${l} LINK_LIBRARIES)
    if(libs)
      target_link_libraries(zplatform PRIVATE ${libs})
    endif()
  endforeach()
endfunction()

# A program (executable) that is also a layer of its own folder.
function(z_program target)
  cmake_parse_arguments(P "" "" "DEPS;LIBS;SOURCES" ${ARGN})
  if(NOT P_SOURCES)
    file(GLOB P_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${target} ${P_SOURCES})
  _z_link_targets(link "${P_DEPS}")
  target_link_libraries(${target} PRIVATE ${link} ${P_LIBS})
  _z_record(${target} "${P_DEPS}")
endfunction()

# Writes build/layers.map: "<folder>: <folder itself> <folders of its direct deps>..."
function(z_write_layer_map)
  get_property(layers GLOBAL PROPERTY Z_LAYERS)
  set(text "")
  foreach(t IN LISTS layers)
    get_property(f GLOBAL PROPERTY Z_LAYER_FOLDER_${t})
    get_property(deps GLOBAL PROPERTY Z_LAYER_DEPS_${t})
    set(allowed ${f})
    foreach(d IN LISTS deps)
      get_property(df GLOBAL PROPERTY Z_LAYER_FOLDER_${d})
      list(APPEND allowed ${df})
    endforeach()
    list(JOIN allowed " " allowed_text)
    string(APPEND text "${f}: ${allowed_text}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.map "${text}")
endfunction()
