# Helpers shared by every folder of the build.

set(VELDSPINNER_LONGEST_TESTS lumenfield_datasource_tests lumenfield_integration_tests lumenfield_program_oracle_tests)

# veldspinner_tests(NAME LABEL SOURCES... LIBS ...)
# One test executable per folder. With VELDSPINNER_TESTS_BY_CASE (the plain tree), each GoogleTest case becomes a
# CTest test with the given label, in a process of its own; otherwise (the sanitizer tree) the executable is one CTest
# test that runs all its cases, disabled ones included, in one process, and prints only the cases that fail.
function(veldspinner_tests name label)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  # Test sources are compiled eight to a translation unit: most of a test source's compile time is GoogleTest's and
  # gmock's headers, read once per unit. Each test file keeps its own names in a namespace named after the file, so
  # the files of one unit do not clash; sources that are not test files (fixtures, oracles' helpers) stay alone.
  if(VELDSPINNER_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELDSPINNER_UNITY_BATCH_SIZE})
    # gcc takes a test file included by its unit for a header and warns that a test of the file's namespace derives
    # from a fixture of the file's anonymous namespace; both namespaces are the file's own.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    foreach(source ${T_SOURCES})
      if(NOT source MATCHES "Test\\.cpp$")
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  # The plain tree compiles test code at -O1: at -O2 GoogleTest's macros cost about half again as much compile time,
  # which the tests do not win back in run time. The code under test keeps the build type's level.
  if(NOT VELDSPINNER_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # The sanitizer tree compiles test code with clang at -O0 (clang's -O1 costs as much as -O2) and without libFuzzer's
  # coverage instrumentation, which guides the fuzz targets and has nothing to do in a test: a test unit then takes
  # about 40% of the processor time. The sanitizers check the test code as before; the code under test keeps its level
  # and its instrumentation.
  if(VELDSPINNER_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -O0)
    if(VELDSPINNER_FUZZ)
      target_compile_options(${name} PRIVATE -fno-sanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table)
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} vhost_testing GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VELDSPINNER_PLUGIN_DIR="${VELDSPINNER_PLUGIN_DIR}"
    VELDSPINNER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(VELDSPINNER_TESTS_BY_CASE)
    gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
  else()
    # Longer executables start first, so that the last to end is a short one: CTest starts the tests of higher COST
    # first until it has timed a run. The three that take longest under the sanitizers (each several minutes of
    # processor time) are named; the others are weighed by their number of sources.
    add_test(NAME ${name} COMMAND ${name} --gtest_also_run_disabled_tests --gtest_brief=1)
    list(LENGTH T_SOURCES cost)
    list(FIND VELDSPINNER_LONGEST_TESTS ${name} longest)
    if(longest GREATER -1)
      math(EXPR cost "1000 - ${longest}")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${label} COST ${cost})
  endif()
endfunction()

# veldspinner_plugin(NAME SOURCES... LIBS ...)
# A plug-in: a shared library without prefix in the build's plug-in folder, loaded through GetPlugIn.
function(veldspinner_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELDSPINNER_PLUGINS ${name})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VELDSPINNER_PLUGIN_DIR})
  target_link_libraries(${name} PRIVATE ${P_LIBS} vhost)
  # Every symbol a plug-in needs comes from the libraries it links; a sanitized plug-in also calls the sanitizer
  # runtimes, which the program that loads it carries, so the check is left to the plain build.
  if(NOT VELDSPINNER_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# veldspinner_fuzz_target(NAME SOURCE SEEDS_DIR LIBS ...)
# With VELDSPINNER_FUZZ (clang), a libFuzzer binary, listed with its seeds in the build's fuzz-targets.txt; always
# a replay binary that runs the same entry point over every seed (and every past crash kept beside them) as an
# ordinary test. The libraries are instrumented by the fuzz build itself (-fsanitize=fuzzer-no-link, the same
# instrumentation as -fsanitize=fuzzer); only the fuzz binary links libFuzzer. The target's source is compiled once,
# into an object library whose objects both binaries take, and every replay binary takes the one replay main.
add_library(veldspinner_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/host/testing/FuzzReplayMain.cpp)
function(veldspinner_fuzz_target name source seeds)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  add_library(${name}_entry OBJECT ${source})
  target_link_libraries(${name}_entry PRIVATE ${F_LIBS})
  target_compile_definitions(${name}_entry PRIVATE VELDSPINNER_PLUGIN_DIR="${VELDSPINNER_PLUGIN_DIR}")
  add_executable(${name}_replay $<TARGET_OBJECTS:${name}_entry> $<TARGET_OBJECTS:veldspinner_fuzz_replay_main>)
  set(binaries ${name}_replay)
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${seeds})
  set_tests_properties(${name}_replay PROPERTIES LABELS unit)
  if(VELDSPINNER_FUZZ)
    add_executable(${name} $<TARGET_OBJECTS:${name}_entry>)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND binaries ${name})
    set_property(GLOBAL APPEND PROPERTY VELDSPINNER_FUZZ_TARGETS "${name}\t${seeds}")
  endif()
  # A target that needs a host allocates through the memory service: it loads the plug-in from the build
  # (host/testing/FuzzHost.h).
  foreach(binary ${binaries})
    set_target_properties(${binary} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_libraries(${binary} PRIVATE ${F_LIBS})
    add_dependencies(${binary} SessionMemory)
  endforeach()
endfunction()

# veldspinner_include_roots(TARGET SCOPE FOLDER...)
# Headers are included by their path from the repository's root ("host/om/IDs.h"). A target does not see the whole
# root: it sees a folder of its own in the build tree that links only the folders it may include (top-level ones, or
# areas inside one: "main/merge"), so an include of another plug-in's header, or of a higher area, does not compile. SCOPE is PUBLIC for libraries whose users may include the
# same folders (host/ for everything that links the host), PRIVATE otherwise.
function(veldspinner_include_roots target scope)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# veldspinner_rapidjson_sources(FILE...)
# The sources that include RapidJSON. RapidJSON 1.1 (Debian's) adds an offset to its parse stack's null pointer
# before the stack's first allocation, counts the leading zero bits of a zero significand ("0e72") and shifts by an
# exponent's full size ("4e702") and lets the difference of two huge exponents overflow an int while it reads numbers
# in full precision; none of this touches memory, and later releases of the library change it. In sanitizer and fuzz
# builds these four kinds are not reported in such sources; everything else is checked there as everywhere.
function(veldspinner_rapidjson_sources)
  if(VELDSPINNER_SANITIZE OR VELDSPINNER_FUZZ)
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS
                 -fno-sanitize=pointer-overflow,builtin,shift,signed-integer-overflow)
  endif()
endfunction()

# veldspinner_python_with(module out): sets out to the first of PATH's python3 and /usr/bin/python3 that can import
# the module (a Debian package of it may be installed for the system's interpreter only), or to "" when none can.
function(veldspinner_python_with module out)
  set(found "")
  find_package(Python3 COMPONENTS Interpreter QUIET)
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    if(candidate AND NOT found)
      execute_process(COMMAND ${candidate} -c "import ${module}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
      if(status EQUAL 0)
        set(found ${candidate})
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# veldspinner_font(TARGET t PLUGIN p SCRIPT s OUTPUT o NOTICE n COMMENT c): a symbol font that a Python script over
# fontTools writes into the build tree, built whenever plug-in p is built (the plug-in hands the font beside its
# folder to the composer) and installed where fontconfig looks for fonts. Without fontTools the font is not built and
# t does not exist. The interpreter is the first with fontTools of PATH's python3 and /usr/bin/python3.
function(veldspinner_font)
  cmake_parse_arguments(FONT "" "TARGET;PLUGIN;SCRIPT;OUTPUT;NOTICE;COMMENT" "" ${ARGN})
  veldspinner_python_with(fontTools.fontBuilder font_python)
  if(NOT font_python)
    message(STATUS "Python's fontTools not found: ${FONT_COMMENT} is not built")
    return()
  endif()
  get_filename_component(font_dir ${FONT_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${FONT_OUTPUT}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
                     COMMAND ${font_python} ${FONT_SCRIPT} ${FONT_OUTPUT} ${FONT_NOTICE}
                     DEPENDS ${FONT_SCRIPT} ${PROJECT_SOURCE_DIR}/common/fonts/font_writer.py
                     COMMENT "Building ${FONT_COMMENT}"
                     VERBATIM)
  add_custom_target(${FONT_TARGET} ALL DEPENDS ${FONT_OUTPUT})
  if(TARGET ${FONT_PLUGIN})
    add_dependencies(${FONT_PLUGIN} ${FONT_TARGET})
  endif()
  install(FILES ${FONT_OUTPUT} DESTINATION ${CMAKE_INSTALL_PREFIX}/share/fonts/veldspinner)
endfunction()
