# The library's version, defined here once. The library build names its project with it, and
# every build that compiles the library's sources writes it into the header quor_version.h
# with quor_version_header().
set(QUOR_VERSION 1.0.520)

string(REPLACE "." ";" quor_version_parts ${QUOR_VERSION})
list(GET quor_version_parts 0 QUOR_VERSION_MAJOR)
list(GET quor_version_parts 1 QUOR_VERSION_MINOR)
list(GET quor_version_parts 2 QUOR_VERSION_PATCH)

set(QUOR_VERSION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/quor_version.h.in)

# Writes quor_version.h into the build tree and puts its folder on the include path of target
# with scope (PRIVATE, PUBLIC or INTERFACE).
function(quor_version_header target scope)
  set(folder ${CMAKE_BINARY_DIR}/generated)
  configure_file(${QUOR_VERSION_TEMPLATE} ${folder}/quor_version.h @ONLY)
  target_include_directories(${target} ${scope} ${folder})
endfunction()
