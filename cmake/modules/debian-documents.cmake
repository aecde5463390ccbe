# The manual page, the changelog and the copyright file, made in the build
# tree and installed as a Debian package has them, for any target but
# Windows.
if(WIN32)
  return()
endif()

# The manual page, dated with the release.
configure_file(man/prime-census.1.in prime-census.1 @ONLY)

# The copyright file in Debian's machine-readable format: the REUSE
# information of the source tree followed by the licence's text.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/.reuse/dep5 ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/.reuse/dep5 copyright)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
string(APPEND copyright "\nLicense: MIT\n")
set(in_text OFF)
foreach(line IN LISTS licence_lines)
  # The text starts after the licence's title and copyright lines.
  if(line MATCHES "^Permission ")
    set(in_text ON)
  endif()
  if(in_text)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND copyright " ${line}\n")
  endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${copyright}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# NEWS is the changelog.
configure_file(NEWS changelog COPYONLY)

# Installs the file NAME of the build tree into DESTINATION compressed as
# Debian's packages have it, with the most compression and no name or time
# stamp, or plain where gzip is missing.
find_program(GZIP_EXE NAMES gzip)
function(install_compressed name destination)
  set(file ${PROJECT_BINARY_DIR}/${name})
  if(GZIP_EXE)
    add_custom_command(OUTPUT ${file}.gz COMMAND ${GZIP_EXE} -9 -n -k -f ${file} DEPENDS ${file}
                       COMMENT "Compressing ${name}")
    add_custom_target(prime-census-compress-${name} ALL DEPENDS ${file}.gz)
    string(APPEND file .gz)
  endif()
  install(FILES ${file} DESTINATION ${destination})
endfunction()
install_compressed(prime-census.1 ${man1dir})
install_compressed(changelog ${CMAKE_INSTALL_DOCDIR})
