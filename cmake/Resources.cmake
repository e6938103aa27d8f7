# Resources of a module (the program or a shared module) are compiled at build
# time from a resource script by our resource compiler (tools/rc, target zrc)
# into a C++ source that is linked into that module and registers the
# module's resource table when the module is loaded. One script per module.
#
#   z_add_resources(<target> <script path relative to the top>)
#
# Files the script names (#include, ICON, BITMAP, "file" data) are found
# beside the script, then from the top of the tree; zrc reports them in a
# depfile, so changing any of them recompiles the resources.
function(z_add_resources target script)
  set(in ${CMAKE_SOURCE_DIR}/${script})
  get_filename_component(name ${script} NAME_WE)
  set(dir ${CMAKE_BINARY_DIR}/generated/resources)
  set(out ${dir}/${target}_${name}.cpp)
  # Ninja makes an output's folder itself; Unix Makefiles does not.
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${out}
    COMMAND zrc --module ${target} -o ${out} --depfile ${out}.d ${in}
    DEPENDS zrc ${in}
    DEPFILE ${out}.d
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Compiling resources ${script}")
  target_sources(${target} PRIVATE ${out})
endfunction()
