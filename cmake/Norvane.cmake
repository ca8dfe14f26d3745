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

# A screen folder: one library and one QML module whose pages are its qml/*Page.qml files, each
# under its file name (the route table's page name), and the SHARED pieces it names, which other
# screens place by name without importing this module. The library lists them for the
# composition root, which gathers every module's list.
function(norvane_screen_module target uri)
    cmake_parse_arguments(ARG "" "" "LINK;IMPORTS;EXCLUDE;SHARED" ${ARGN})
    file(GLOB _qml RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml)
    string(REPLACE "." "/" _path ${uri})
    set(_entries "")
    foreach(file ${_qml})
        get_filename_component(_name ${file} NAME_WE)
        if(_name MATCHES "Page$" OR _name IN_LIST ARG_SHARED)
            string(APPEND _entries
                "        {QStringLiteral(\"${_name}\"), QUrl(QStringLiteral(\"qrc:/${_path}/${file}\"))},\n")
        endif()
    endforeach()
    set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_pages.cpp)
    file(CONFIGURE OUTPUT ${_list} CONTENT
"#include \"shell/router/page_registry.h\"\n
namespace norvane::pages {
QList<shell::PageEntry> ${target}() {
    return {
${_entries}    };
}
} // namespace norvane::pages
")
    norvane_library(${target} EXCLUDE ${ARG_EXCLUDE} LINK norvane_app norvane_shell Qt6::Qml
        Qt6::Quick ${ARG_LINK})
    target_sources(${target} PRIVATE ${_list})
    if(_qml)
        set(_files QML_FILES ${_qml})
    endif()
    if(ARG_IMPORTS)
        set(_imports IMPORTS ${ARG_IMPORTS})
    endif()
    qt_add_qml_module(${target} URI ${uri} VERSION 1.0 DEPENDENCIES QtQuick
        OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${_path} ${_imports} ${_files})
    string(REPLACE "." "_" _plugin ${uri})
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_plugin_import.cpp
        "#include <QtQml/qqmlextensionplugin.h>\nQ_IMPORT_QML_PLUGIN(${_plugin}Plugin)\n")
    add_library(${target}_plugin_import OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${target}_plugin_import.cpp)
    target_link_libraries(${target}_plugin_import PRIVATE Qt6::Qml)
    target_link_libraries(${target} INTERFACE ${target}plugin
        $<TARGET_OBJECTS:${target}_plugin_import>)
    set_property(GLOBAL APPEND PROPERTY NORVANE_SCREEN_MODULES ${target})
endfunction()
