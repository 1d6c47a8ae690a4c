# The version resource of the Windows binaries: what the file's properties show (product, version,
# description). A resource is data only: it adds no import and no export.

# quillet_version_resource(TARGET FILE_NAME DESCRIPTION)
# DESCRIPTION is UTF-8; the resource compiler reads the template as UTF-8 (its code_page pragma).
function(quillet_version_resource target file_name description)
  if(NOT WIN32)
    return()
  endif()
  set(QUILLET_RC_FILE_NAME ${file_name})
  set(QUILLET_RC_DESCRIPTION ${description})
  if(file_name MATCHES "\\\\.dll$")
    set(QUILLET_RC_FILE_TYPE 0x2L)  # VFT_DLL
  else()
    set(QUILLET_RC_FILE_TYPE 0x1L)  # VFT_APP
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
