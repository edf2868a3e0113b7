# Shared build settings for the project's own targets.

# Warnings are errors in the project's own code.
function(payments_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wno-old-style-cast -Werror)
endfunction()

# payments_library(name SOURCES ... [DEPS ...])
function(payments_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  payments_warnings(${name})
  if(PAYMENTS_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# payments_add_test(name SOURCES ... [DEPS ...] [NO_WIDGETS])
# Registers one GoogleTest executable with CTest; it links the project's test main,
# which pins the environment (offscreen platform, C locale, temporary home and ODBC file).
# NO_WIDGETS: a test of operations that must not link Qt Widgets (nor the database support).
function(payments_add_test name)
  cmake_parse_arguments(ARG "NO_WIDGETS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_NO_WIDGETS)
    set(support payments_testsupport_nowidgets)
  else()
    set(support payments_testsupport)
  endif()
  target_link_libraries(${name} PRIVATE ${support} ${ARG_DEPS} GTest::gtest GTest::gmock)
  payments_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "PAYMENTS_DATA_DIR=${CMAKE_SOURCE_DIR}/data;PAYMENTS_SOURCE_DIR=${CMAKE_SOURCE_DIR};PAYMENTS_PROGRAM_DIR=${PROGRAM_DIR}"
    TIMEOUT 900)
endfunction()
