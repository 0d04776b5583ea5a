# orv_core_library(NAME DEPS ...)
# A core library from every *.cpp of the calling folder: standard C++ only.
# Linking Qt here is a design error.
function(orv_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/receiver)
    target_link_libraries(${name} PUBLIC orv_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/receiver)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orv_add_test(MODULE LIBS ... [PROPERTIES ...])
# One test executable per module from every *.cpp in the calling folder.
function(orv_add_test module)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs AND NOT ARG_SOURCES)
    return()
  endif()
  add_executable(test_${module} ${srcs} ${ARG_SOURCES})
  target_link_libraries(test_${module} PRIVATE orv_options orv_test_support
                        ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${module}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORV_TEST_BUILD_DIR=${PROJECT_BINARY_DIR}"
               ${ARG_PROPERTIES})
endfunction()
