# rr_library(NAME [DEPS dep...] [TEST_DEPS dep...] [LABELS label...])
#
# One static library per source folder: every .cpp beside the CMakeLists.txt belongs to it.
# When the folder has a tests/ subfolder, its .cpp files form NAME_tests, registered with CTest
# under the given labels (default: unit).
function(rr_library NAME)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${NAME} STATIC ${sources})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    # A folder whose sources have not arrived yet still gives a target others can name.
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
  if(RR_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
      add_executable(${NAME}_tests ${test_sources})
      target_link_libraries(${NAME}_tests PRIVATE ${NAME} ${ARG_TEST_DEPS} rr_testsupport GTest::gtest_main GTest::gmock)
      if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
      endif()
      gtest_discover_tests(${NAME}_tests
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${RR_TEST_ENVIRONMENT}"
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()

# rr_e2e_test(NAME SOURCE... [LIBS lib...] [DEFINES def...] [DEPENDS target...])
# An end-to-end test program: it plays shows with the real player and renderer (their paths in
# REELRUNNER_PROGRAM and FRAMEFEEDER_PROGRAM) on an X server of its own. Each test keeps its
# programs, files and display apart from every other's, and bounds its waits for a busy machine,
# so the tests run beside each other and beside the unit tests.
# The target e2e builds every one of them with the programs they run and nothing else, for a
# build that only plays them (scripts/test runs them against the optimized programs too):
#   cmake --build BUILD --target e2e && (cd BUILD && ctest -L e2e)
function(rr_e2e_test NAME)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFINES;DEPENDS" ${ARGN})
  add_executable(${NAME} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT TARGET e2e)
    add_custom_target(e2e)
  endif()
  add_dependencies(e2e ${NAME})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} core_model core_util_text core_util_files
                        platform_ui_testing
                        rr_testsupport GTest::gtest_main)
  target_compile_definitions(${NAME} PRIVATE
    REELRUNNER_PROGRAM="$<TARGET_FILE:reelrunner>"
    FRAMEFEEDER_PROGRAM="$<TARGET_FILE:framefeeder>"
    ${ARG_DEFINES})
  add_dependencies(${NAME} reelrunner framefeeder ${ARG_DEPENDS})
  gtest_discover_tests(${NAME}
    PROPERTIES LABELS e2e ENVIRONMENT "${RR_TEST_ENVIRONMENT}"
    DISCOVERY_TIMEOUT 60)
endfunction()
