# The layer check over a small tree that breaks each rule once and keeps each
# once: it must name every broken include, and nothing else.
#
#   cmake -DCHECKER=<check_layers.cmake> -DFIXTURE=<folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE}/fixture -P ${CHECKER}
                RESULT_VARIABLE result ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks the layers")
endif()
string(REGEX MATCHALL "[a-z]+/[^\n]*" found "${output}")
list(FILTER found EXCLUDE REGEX "check_layers.cmake")
file(STRINGS ${FIXTURE}/expected.txt expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found "${found}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "the check found:\n  ${found}\nexpected:\n  ${expected}")
endif()
