# qp_version_script(OUT_VAR NAME symbol ...)
# Writes NAME.map in the current binary folder, a linker version script that
# exports exactly the symbols given, and sets OUT_VAR to its path. The file is
# rewritten only when its content changes, so that a configure run does not
# make every library that links with it out of date.
function(qp_version_script out_var name)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  set(body "{\n  global:\n")
  foreach(sym ${ARGN})
    string(APPEND body "    ${sym};\n")
  endforeach()
  string(APPEND body "  local: *;\n};\n")
  file(CONFIGURE OUTPUT ${script} CONTENT "${body}" @ONLY)
  set(${out_var} ${script} PARENT_SCOPE)
endfunction()

# qp_add_filter(NAME SOURCES ... EXPORTS name ... [OUTPUT_DIR dir] [LIBS ...])
# A filter library: hidden visibility, a version script that exports exactly
# the names given, linked against the framework and libwin16.
function(qp_add_filter name)
  cmake_parse_arguments(F "" "OUTPUT_DIR" "SOURCES;EXPORTS;LIBS" ${ARGN})
  add_library(${name} SHARED ${F_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  if(F_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${F_OUTPUT_DIR})
  endif()
  qp_version_script(script ${name} ${F_EXPORTS})
  # Each export is asked for by name, so that the archive member defining it
  # is linked in (and a missing one fails the link).
  set(wanted "")
  foreach(sym ${F_EXPORTS})
    list(APPEND wanted "-Wl,--undefined=${sym}")
  endforeach()
  target_link_options(${name} PRIVATE "-Wl,--version-script=${script}" "-Wl,--no-undefined" ${wanted})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  target_link_libraries(${name} PRIVATE ${F_LIBS} blackbox_lib_init blackbox filtlib win16)
endfunction()

# The entry points every WordPerfect-style document filter exports.
set(QP_DOCUMENT_FILTER_EXPORTS
    OPENIMPORTFILTER GETFILTERTOKEN CLOSEIMPORTFILTER OPENEXPORTFILTER
    PROCESSFILTERTOKEN CLOSEEXPORTFILTER LIBMAIN IMPORTDATA GETMISSINGOBJECT CLOSEIMPORT)
