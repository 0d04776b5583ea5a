# orv_core_library(NAME SOURCES... DEPS ...)
# A core library: standard C++ only. Linking Qt here is a design error.
function(orv_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/receiver)
  target_link_libraries(${name} PUBLIC orv_options ${ARG_DEPS})
endfunction()

# orv_add_test(MODULE LIBS ...)
# One test executable per module from every *.cpp in the calling folder.
function(orv_add_test module)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${module} ${srcs} ${ARG_SOURCES})
  target_link_libraries(test_${module} PRIVATE orv_options orv_test_support
                        ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${module}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORV_TEST_BUILD_DIR=${PROJECT_BINARY_DIR}"
               ${ARG_PROPERTIES})
endfunction()
