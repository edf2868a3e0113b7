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

# The private PostgreSQL server of the tests: its folder under the build folder, reached only
# through its local socket there (tests/CMakeLists.txt starts and stops it as a CTest fixture).
set(PAYMENTS_TEST_PG_DIR ${CMAKE_BINARY_DIR}/pgtest)
set(PAYMENTS_TEST_PG_PORT 55432)

# payments_add_test(name SOURCES ... [DEPS ...] [NO_WIDGETS] [POSTGRESQL])
# Registers one GoogleTest executable with CTest; it links the project's test main,
# which pins the environment (offscreen platform, C locale, temporary home and ODBC file).
# NO_WIDGETS: a test of operations that must not link Qt Widgets (nor the database support).
# POSTGRESQL: the executable runs a second time as <name>_postgresql, its TempProgram databases on
# the private PostgreSQL server (label "postgresql"; the fixture starts the server first).
function(payments_add_test name)
  cmake_parse_arguments(ARG "NO_WIDGETS;POSTGRESQL" "" "SOURCES;DEPS" ${ARGN})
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
  if(ARG_POSTGRESQL)
    add_test(NAME ${name}_postgresql COMMAND ${name})
    set_tests_properties(${name}_postgresql PROPERTIES
      ENVIRONMENT "PAYMENTS_DATA_DIR=${CMAKE_SOURCE_DIR}/data;PAYMENTS_SOURCE_DIR=${CMAKE_SOURCE_DIR};PAYMENTS_PROGRAM_DIR=${PROGRAM_DIR};PAYMENTS_TEST_PG_HOST=${PAYMENTS_TEST_PG_DIR}/socket;PAYMENTS_TEST_PG_PORT=${PAYMENTS_TEST_PG_PORT}"
      LABELS postgresql
      FIXTURES_REQUIRED postgresql_server
      TIMEOUT 900)
  endif()
endfunction()
