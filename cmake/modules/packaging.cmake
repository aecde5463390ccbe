# What is installed, and the packages cpack makes of it: a ZIP for Windows,
# a Debian package for any other target, and with cpack -G TGZ, for a
# PRIME_CENSUS_PORTABLE build, the portable Linux tarball.
include(GNUInstallDirs)

# The directories that the install puts files in, below the prefix. A
# Windows program ships as one folder, the program beside its documents.
if(WIN32)
  set(bindir .)
  set(readme_dir .)
  set(install_directories ${bindir})
else()
  set(bindir ${CMAKE_INSTALL_BINDIR})
  set(man1dir ${CMAKE_INSTALL_MANDIR}/man1)
  set(install_directories ${bindir} ${man1dir} ${CMAKE_INSTALL_DOCDIR})
  # The portable program goes where no distribution puts its own licence
  # file and documents: they go with it.
  if(PRIME_CENSUS_PORTABLE)
    set(readme_dir ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()
if(DEFINED readme_dir)
  list(APPEND install_directories ${readme_dir}/docs ${readme_dir}/bench)
endif()

# The directories that an install makes are rwxr-xr-x whatever the umask, so
# that what is installed, and every package made of it, is the same
# everywhere. CMake makes them with mkdir(2), which takes the umask off the
# mode it asks for: CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS alone keeps a
# umask of 000 from making them writable by all, but under umask 077 they
# would come out rwx------. So before anything is installed, each directory
# the install goes to that is missing, and each missing parent up to the
# prefix's and DESTDIR's own, is made and then given these modes with
# chmod(2). Directories that exist already are left as they are. cpack makes
# its staging directory and the prefix in it itself; those are seen to by
# cmake/scripts/staged-directory-modes.cmake.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(CODE "set(prime_census_directories \"${install_directories}\")")
install(CODE [[
  foreach(directory IN LISTS prime_census_directories)
    get_filename_component(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${directory}" ABSOLUTE)
    set(missing "")
    while(NOT EXISTS "${path}")
      list(PREPEND missing "${path}")
      get_filename_component(parent "${path}" DIRECTORY)
      if(parent STREQUAL path)
        break()
      endif()
      set(path "${parent}")
    endwhile()
    foreach(path IN LISTS missing)
      file(MAKE_DIRECTORY "${path}")
      file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    endforeach()
  endforeach()
]])

# A program that goes out on its own, the Windows ZIP's or the portable
# Linux tarball's, takes along its licence, the notices of the runtimes
# linked into it, the README and the documents that the README links to,
# where the links lead.
if(DEFINED readme_dir)
  install(FILES LICENSE README.md THIRD-PARTY-NOTICES CONTRIBUTING.md DESTINATION ${readme_dir})
  install(DIRECTORY docs/ DESTINATION ${readme_dir}/docs FILES_MATCHING PATTERN "*.md")
  install(FILES bench/README.md DESTINATION ${readme_dir}/bench)
endif()
install(TARGETS prime-census RUNTIME DESTINATION ${bindir})
# A stripped install (cpack, cmake --install --strip) also drops the sections
# that only record the compiler, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bindir}/$<TARGET_FILE_NAME:prime-census>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

if(NOT WIN32)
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
      add_custom_target(compress-${name} ALL DEPENDS ${file}.gz)
      string(APPEND file .gz)
    endif()
    install(FILES ${file} DESTINATION ${destination})
  endfunction()
  install_compressed(prime-census.1 ${man1dir})
  install_compressed(changelog ${CMAKE_INSTALL_DOCDIR})
endif()

# The maintainer and the time stamps of the packages are the release's (NEWS),
# the time stamps unless SOURCE_DATE_EPOCH is set where cpack runs
# (cmake/scripts/cpack-project-config.cmake).
set(CPACK_PRIME_CENSUS_RELEASE_EPOCH ${PRIME_CENSUS_RELEASE_EPOCH})
# A portable build's TGZ is named after its architecture
# (cmake/scripts/cpack-project-config.cmake).
set(CPACK_PRIME_CENSUS_PORTABLE ${PRIME_CENSUS_PORTABLE})
set(CPACK_PRIME_CENSUS_LINUX_ARCH ${PRIME_CENSUS_LINUX_ARCH})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/scripts/deb-member-modes.cmake
                               ${PROJECT_SOURCE_DIR}/cmake/scripts/sorted-tarball.cmake)
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/scripts/staged-directory-modes.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the primes below one million by trial division")
set(CPACK_PACKAGE_DESCRIPTION "prime-census tests every integer from 1 through 999998 for primality
by trial division and prints the number of primes it found, followed by
a line feed. It takes no options and reads no input.")
set(CPACK_PACKAGE_CONTACT "${PRIME_CENSUS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/scripts/cpack-project-config.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)

# The source tarball, made from the files that git tracks
# (cmake/scripts/make-source-tarball.cmake).
# cpack's own source packages would take whatever lies in the tree, build
# directories included, so they are not made.
set(tarball ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARBALL=${tarball}
          -DPREFIX=${PROJECT_NAME}-${PROJECT_VERSION} -DRELEASE_EPOCH=${PRIME_CENSUS_RELEASE_EPOCH}
          -P ${PROJECT_SOURCE_DIR}/cmake/scripts/make-source-tarball.cmake
  COMMENT "Making the source tarball ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz"
  VERBATIM)

# Undoes an install from this build tree: removes every file that CMake
# listed in install_manifest.txt, then the directories named after the
# project that the install left empty (cmake/scripts/uninstall.cmake).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DPROJECT=${PROJECT_NAME} -P ${PROJECT_SOURCE_DIR}/cmake/scripts/uninstall.cmake
  COMMENT "Removing what cmake --install put in place"
  VERBATIM)
