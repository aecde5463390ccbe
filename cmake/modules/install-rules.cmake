# What is installed, and where: the program, and for a program that goes out
# on its own (the Windows ZIP, the portable Linux tarball) its licence and
# documents, in directories that are rwxr-xr-x under any umask. The Debian
# documents are debian-documents.cmake's.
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
