# What is installed, and where: the program; for any target but Windows, its
# manual page, and the copyright file and changelog as Debian's packages
# have them; and for a program that goes out on its own (the Windows ZIP,
# the portable Linux tarball), its licence and the documents of the README.
include(GNUInstallDirs)

# A Windows program ships as one folder, the program beside its documents.
if(WIN32)
  set(bindir .)
  set(readme_dir .)
  set(install_directories .)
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

# The directories that an install makes are rwxr-xr-x whatever the umask.
# CMake makes them with mkdir(2), which takes the umask off the mode it asks
# for, so under umask 077 they would come out rwx------: before anything is
# installed, each missing directory of the install, and each missing parent
# up to the prefix's (and DESTDIR's) own, is made and given the mode with
# chmod(2). Directories that exist already are left as they are.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(CODE "set(prime_census_directories \"${install_directories}\")")
install(CODE [[
  foreach(directory IN LISTS prime_census_directories)
    get_filename_component(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${directory}" ABSOLUTE)
    set(missing "")
    while(NOT EXISTS "${path}")
      list(PREPEND missing "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
    foreach(path IN LISTS missing)
      file(MAKE_DIRECTORY "${path}")
      file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    endforeach()
  endforeach()
]])

install(TARGETS prime-census RUNTIME DESTINATION ${bindir})
# A stripped install (cmake --install --strip, as the archives are made) also
# drops the sections that only record the compiler, as Debian's packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bindir}/$<TARGET_FILE_NAME:prime-census>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

if(DEFINED readme_dir)
  install(FILES LICENSE README.md CONTRIBUTING.md DESTINATION ${readme_dir})
  install(DIRECTORY docs/ DESTINATION ${readme_dir}/docs FILES_MATCHING PATTERN "*.md")
  install(FILES bench/README.md DESTINATION ${readme_dir}/bench)
endif()
if(WIN32)
  return()
endif()

# The manual page, dated with the release; the copyright file, Debian's
# machine-readable one; debian/changelog, which NEWS links to.
configure_file(man/prime-census.1.in prime-census.1 @ONLY)
configure_file(debian/changelog changelog COPYONLY)
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
