# vx_defines_main(file result) : result is true when the source file defines main(), however the
# definition is spaced ("int main(", "int main (", "int\nmain(", tabs) and wherever on its line
# it starts.
function(vx_defines_main file result)
  file(READ ${file} text)
  if(text MATCHES "(^|\n)[ \t]*int[ \t\r\n]+main[ \t\r\n]*\\(")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# vx_subsystem_library(name [EXCLUDE file...] [DEPENDS lib...])
# Builds every .cpp below the calling folder (recursively) into a static library.
function(vx_subsystem_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPENDS;SUBDIRS_EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  # A main() in a library would run in place of the tests of every test program that links it:
  # generators live in folders of their own, and the program leaves out its main.cpp by name.
  foreach(src ${srcs})
    vx_defines_main(${src} mains)
    if(mains)
      message(FATAL_ERROR "${src} defines main() but is built into the library ${name}")
    endif()
  endforeach()
  if(NOT srcs)
    # A header-only start: an interface library keeps the dependency graph intact.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# vx_test(name SOURCES... LIBS...) : a GoogleTest executable registered with CTest.
function(vx_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vx_testsupport GTest::gtest GTest::gmock vx_test_main)
  target_compile_definitions(${name} PRIVATE VX_PROGRAM_DIR="${VX_PROGRAM_DIR}" VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             VX_SCREENSHOT_DEFAULT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # A skipped test shows as skipped in CTest, not as passed.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  # A test program that lists no test (another main linked in, say) would otherwise pass unseen.
  add_test(NAME ${name}.lists_its_tests COMMAND ${name} --gtest_list_tests)
  set_tests_properties(${name}.lists_its_tests PROPERTIES PASS_REGULAR_EXPRESSION "\n  [A-Za-z_]")
endfunction()
