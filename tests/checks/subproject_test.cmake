# Checks that a project which adds prime-census with add_subdirectory()
# (subproject/) keeps what is its own: its configure and build succeed
# without GoogleTest and build prime-census, which runs; its uninstall target
# and its CPack settings stay its own; prime-census sets no build type or C++
# standard in its cache and installs nothing unless PRIME_CENSUS_INSTALL asks
# it to; and -DCMAKE_CXX_STANDARD=20 still compiles the program as C++20.
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DCXX_COMPILER=... -DWERROR=ON|OFF -P subproject_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable SOURCE_DIR WORK_DIR GENERATOR MAKE_PROGRAM CXX_COMPILER WERROR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "subproject_test.cmake: ${variable} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
# CMake takes a build type from the environment; the parent here has none.
unset(ENV{CMAKE_BUILD_TYPE})

# run(WHAT COMMAND...): runs the command, and stops, showing its output, where
# it fails.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(configure_parent)
  run("configuring the parent project" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject
      -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DPRIME_CENSUS_WERROR=${WERROR}
      -DPRIME_CENSUS_SOURCE_DIR=${SOURCE_DIR} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
      -DPRIME_CENSUS_GTEST_SOURCE_DIR=${WORK_DIR}/no-googletest ${ARGN})
endfunction()

# install_parent(PREFIX): installs the parent project into PREFIX, and sets
# files to the files installed, relative to it.
function(install_parent prefix)
  run("installing the parent project" ${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
  file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
  set(files "${installed}" PARENT_SCOPE)
endfunction()

configure_parent()
file(STRINGS ${build}/CMakeCache.txt entries REGEX "^CMAKE_CXX_STANDARD:|^CMAKE_BUILD_TYPE:.*=.")
if(entries)
  message(SEND_ERROR "The parent's cache has a build type or a C++ standard: ${entries}")
endif()
# prime-census makes its archives without CPack; should it take CPack up
# again, the parent's settings must still stand.
file(READ ${build}/CPackConfig.cmake cpack_config)
if(NOT cpack_config MATCHES "\nset\\(CPACK_PACKAGE_NAME \"parent\"\\)\n"
   OR NOT cpack_config MATCHES "\nset\\(CPACK_GENERATOR \"TGZ\"\\)\n")
  message(SEND_ERROR "The parent's CPackConfig.cmake packs something else than the parent, "
                     "or with another generator than its TGZ")
endif()

run("building the parent project" ${CMAKE_COMMAND} --build ${build})
run("running prime-census" ${build}/prime-census/prime-census)
if(NOT output STREQUAL "78498\n")
  message(SEND_ERROR "prime-census, built in the parent project, printed: ${output}")
endif()
run("the parent's uninstall target" ${CMAKE_COMMAND} --build ${build} --target uninstall)
if(NOT EXISTS ${build}/parent-uninstalled)
  message(SEND_ERROR "The parent's uninstall target did not run the parent's command")
endif()
install_parent(${WORK_DIR}/parent-install)
if(files)
  message(SEND_ERROR "Installing the parent installed files of prime-census: ${files}")
endif()

# Asked for, a later standard and the install.
configure_parent(-DCMAKE_CXX_STANDARD=20 -DPRIME_CENSUS_INSTALL=ON
                 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
file(READ ${build}/compile_commands.json commands)
if(NOT commands MATCHES "\"command\": \"[^\"]* -std=c\\+\\+20 [^\"]*src/main\\.cpp\"")
  message(SEND_ERROR "-DCMAKE_CXX_STANDARD=20 did not compile src/main.cpp as C++20:\n${commands}")
endif()
run("building the parent project with PRIME_CENSUS_INSTALL" ${CMAKE_COMMAND} --build ${build})
install_parent(${WORK_DIR}/install)
foreach(file bin/prime-census share/doc/prime-census/copyright)
  if(NOT file IN_LIST files)
    message(SEND_ERROR "With PRIME_CENSUS_INSTALL, the parent's install has no ${file}: ${files}")
  endif()
endforeach()
