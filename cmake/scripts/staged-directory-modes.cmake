# Run by cpack after it has installed what it packs into its staging
# directory, and before it packs it (CPACK_PRE_BUILD_SCRIPTS).
#
# cpack makes the staging directory, and the prefix in it (./usr), with
# mkdir(2), which takes the umask off the mode asked for: under umask 077
# they would be packed as drwx------. Every staged directory is given the
# install's default directory permissions (rwxr-xr-x) instead, so that the
# package has the same modes, and the same bytes, under any umask.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(directories "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    list(APPEND directories "${path}")
  endif()
endforeach()
file(CHMOD ${directories} DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
