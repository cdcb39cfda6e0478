# Every target of ours compiles warning-free at -Wall -Wextra.
# GCC 12 warns falsely (-Wrestrict, GCC bug 105329) about std::string's operator+
# on a literal once it is inlined at -O2 and above; later versions do not.
function(vantor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

# One GoogleTest program per folder of tests/, each test case registered with CTest.
function(vantor_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  vantor_warnings(${name})
  vantor_precompile_test_headers(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VANTOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# A library of the computing core made of every *.cc of the calling folder and
# of the sub-folders named in SUBDIRS.
function(vantor_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cc)
    list(APPEND sources ${more})
  endforeach()
  if(NOT sources)
    # A subsystem that has only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vantor_warnings(${name})
endfunction()

# GoogleTest and the standard headers every test includes, parsed once per test
# program instead of once per file: most of a test file's compile time.
# With the standard headers precompiled GCC 12 inlines std::string's operator+
# deeper in the tests' long string building and then warns falsely about it as
# about the same bug's -Wrestrict (GCC bugs 105329, 105651); later versions do
# not. The tests only: the program's own code keeps both warnings.
function(vantor_precompile_test_headers target)
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <filesystem> <functional>
    <map> <memory> <optional> <sstream> <string> <vector>)
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-stringop-overflow>)
endfunction()

# One CTest test per GoogleTest suite of a Qt test program: each process
# starts Qt once for all the cases of its suite, where a test per case started
# it for each. The suites are read from the program's sources (TEST and
# TEST_F lines).
function(vantor_test_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  set(suites)
  foreach(source ${sources})
    if(NOT source MATCHES "_test\\.cc$")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^TEST(_F)?\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  foreach(suite ${suites})
    add_test(NAME ${suite} COMMAND ${target} --gtest_filter=${suite}.*
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${suite} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endforeach()
endfunction()
