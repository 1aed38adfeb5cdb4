# Modules and their resources.
#
# A module's resources are written as a resource script (.rc), compiled by windres to the
# standard 32-bit .res image and embedded unchanged in the module's ELF file, in a section of
# its own (.zt_rsrc, not loaded into memory). The platform reads that section from the file, so
# the resources of a module can be read without running any of its code.
#
#   zt_add_resources(<target> <file.rc> [INCLUDE_DIRS dirs...] [DEPENDS files...])
#   zt_add_plugin(<name> SOURCES files... [RC file.rc] [INCLUDE_DIRS dirs...] [DEPENDS files...] [LIBS libs...])
#   zt_add_resource_library(<name> RC file.rc [INCLUDE_DIRS dirs...] [DEPENDS files...])
#
# Files named by the script (bitmaps, cursors, icons) are found relative to the script's folder.

enable_language(ASM)

find_program(ZT_WINDRES NAMES x86_64-w64-mingw32-windres windres REQUIRED)
find_program(ZT_CPP NAMES cpp REQUIRED)

set(ZT_RC_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/include CACHE INTERNAL "")

function(zt_add_resources target rc)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(rc_abs "${rc}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(rc_dir "${rc_abs}" DIRECTORY)
  get_filename_component(rc_stem "${rc_abs}" NAME_WE)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/zt_rsrc/${target}")
  set(res "${out_dir}/${rc_stem}.res")
  set(asm "${out_dir}/${rc_stem}_rsrc.S")
  file(MAKE_DIRECTORY "${out_dir}")

  set(include_args -I "${rc_dir}")
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir_abs "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND include_args -I "${dir_abs}")
  endforeach()
  list(APPEND include_args -I "${ZT_RC_INCLUDE_DIR}")

  # Files the script names (bitmaps, cursors, icons, fonts) are dependencies of the .res.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${rc_abs}")
  file(STRINGS "${rc_abs}" rc_file_lines REGEX "\"[^\"]+\\.([bB][mM][pP]|[iI][cC][oO]|[cC][uU][rR]|[fF][oO][nN]|[bB][iI][nN])\"")
  set(named_files "")
  foreach(line IN LISTS rc_file_lines)
    string(REGEX MATCHALL "\"[^\"]+\\.([bB][mM][pP]|[iI][cC][oO]|[cC][uU][rR]|[fF][oO][nN]|[bB][iI][nN])\"" quoted "${line}")
    foreach(q IN LISTS quoted)
      string(REPLACE "\"" "" f "${q}")
      string(REPLACE "\\\\" "/" f "${f}")
      if(EXISTS "${rc_dir}/${f}")
        list(APPEND named_files "${rc_dir}/${f}")
      endif()
    endforeach()
  endforeach()

  # windres runs in the script's folder so that relative file names in it resolve there; the
  # plain C preprocessor stands in for the cross compiler's.
  # The preprocessor also writes the headers the script includes to a dependency file.
  set(depfile "${res}.d")
  add_custom_command(
    OUTPUT "${res}"
    COMMAND "${ZT_WINDRES}" "--preprocessor=${ZT_CPP}" -DRC_INVOKED ${include_args}
            "--preprocessor-arg=-MD" "--preprocessor-arg=-MF${depfile}" "--preprocessor-arg=-MT${res}"
            -O res -i "${rc_abs}" -o "${res}"
    WORKING_DIRECTORY "${rc_dir}"
    DEPENDS "${rc_abs}" ${named_files} ${ARG_DEPENDS}
    DEPFILE "${depfile}"
    COMMENT "Compiling resources ${rc_stem}.rc"
    VERBATIM)

  file(GENERATE OUTPUT "${asm}" CONTENT
"/* Resources of ${target}: the .res image, unchanged. */
    .section .zt_rsrc,\"\",@progbits
    .balign 4
    .incbin \"${res}\"
    .section .note.GNU-stack,\"\",@progbits
")
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${res}" GENERATED TRUE)
  set_source_files_properties("${res}" PROPERTIES HEADER_FILE_ONLY TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE "${asm}" "${res}")
endfunction()

function(zt_add_plugin name)
  cmake_parse_arguments(ARG "" "RC" "SOURCES;LIBS;INCLUDE_DIRS;DEPENDS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${name}
    PREFIX ""
    SUFFIX ".8bf"
    LIBRARY_OUTPUT_DIRECTORY ${ZT_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform)
  if(ARG_RC)
    zt_add_resources(${name} ${ARG_RC} INCLUDE_DIRS ${ARG_INCLUDE_DIRS} DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()

# A library of resources alone: an ELF shared object without code, loaded as data.
function(zt_add_resource_library name)
  cmake_parse_arguments(ARG "" "RC" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  if(NOT ARG_RC)
    message(FATAL_ERROR "zt_add_resource_library(${name}) needs RC <file.rc>")
  endif()
  add_library(${name} SHARED)
  zt_add_resources(${name} ${ARG_RC} INCLUDE_DIRS ${ARG_INCLUDE_DIRS} DEPENDS ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${name}
    PREFIX ""
    SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${ZT_PLUGIN_DIR}
    LINKER_LANGUAGE C)
  target_link_options(${name} PRIVATE -nostdlib)
endfunction()
