# Checks in which configurations the program's compile line defines
# _FORTIFY_SOURCE=3 (cmake/modules/hardening.cmake): in those that optimise,
# and not in Debug or None, which do not, where it would do nothing.
# Skipped where the compiler or CXXFLAGS define _FORTIFY_SOURCE themselves.
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DMAKE_PROGRAM=...
#       -DCXX_COMPILER=... -P fortify_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
foreach(case Release|ON RelWithDebInfo|ON MinSizeRel|ON Debug|OFF None|OFF)
  string(REPLACE "|" ";" case ${case})
  list(GET case 0 type)
  list(GET case 1 fortified)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
                          -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                          -DCMAKE_BUILD_TYPE=${type} -DBUILD_TESTING=OFF
                          -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Configuring with CMAKE_BUILD_TYPE=${type} failed:\n${output}")
  endif()
  if(output MATCHES "_FORTIFY_SOURCE: as the compiler and the flags given define it")
    message(STATUS "Skipped: the compiler or the flags given define _FORTIFY_SOURCE")
    return()
  endif()
  file(READ ${WORK_DIR}/compile_commands.json commands)
  if(NOT commands MATCHES "\"command\": \"([^\"]*src/main\\.cpp)\"")
    message(FATAL_ERROR "No compile line of src/main.cpp in:\n${commands}")
  endif()
  set(line "${CMAKE_MATCH_1}")
  if(line MATCHES " -D_FORTIFY_SOURCE=3 ")
    set(defined ON)
  else()
    set(defined OFF)
  endif()
  if(NOT defined STREQUAL fortified)
    message(SEND_ERROR "CMAKE_BUILD_TYPE=${type}: _FORTIFY_SOURCE=3 defined: ${defined}, "
                       "expected ${fortified}, in: ${line}")
  endif()
endforeach()
