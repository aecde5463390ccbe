# Prints the Debian architectures that CMakePresets.json has a preset for,
# one a line, in the file's order: the configure presets that inherit the
# hidden preset "cross".
# Usage: cmake -P scripts/architectures.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
set(architectures "")
foreach(i RANGE ${last})
  string(JSON parent ERROR_VARIABLE none GET "${presets}" configurePresets ${i} inherits)
  if(parent STREQUAL "cross")
    string(JSON name GET "${presets}" configurePresets ${i} name)
    string(APPEND architectures "${name}\n")
  endif()
endforeach()
if(architectures STREQUAL "")
  message(FATAL_ERROR "CMakePresets.json has no preset that inherits \"cross\"")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${architectures}")
