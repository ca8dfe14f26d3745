# Each src/ folder is one library whose sources are found by glob, so adding a file
# needs no edit here. CONFIGURE_DEPENDS re-globs on every build.
function(norvane_library target)
    cmake_parse_arguments(ARG "" "" "LINK;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(ex ${ARG_EXCLUDE})
        list(FILTER _srcs EXCLUDE REGEX "${ex}")
    endforeach()
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
endfunction()

# One test executable per tests/ folder; every test carries the folder's label.
function(norvane_tests label)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(target norvane_tests_${label})
    add_executable(${target} ${_srcs})
    target_link_libraries(${target} PRIVATE norvane_test_support ${ARG_LINK})
    target_compile_definitions(${target} PRIVATE
        NORVANE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        NORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${target}
        PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60
        DISCOVERY_MODE PRE_TEST)
endfunction()
