# Resources of a module (the program or a shared module) are compiled at build
# time from a resource script by our resource compiler (tools/rc, target zrc)
# into a C++ source that is linked into that module.
#
#   z_add_resources(<target> <script path relative to the top>)
function(z_add_resources target script)
  set(in ${CMAKE_SOURCE_DIR}/${script})
  get_filename_component(name ${script} NAME_WE)
  set(out ${CMAKE_BINARY_DIR}/generated/resources/${target}_${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND zrc --module ${target} -o ${out} ${in}
    DEPENDS zrc ${in}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Compiling resources ${script}")
  target_sources(${target} PRIVATE ${out})
endfunction()
