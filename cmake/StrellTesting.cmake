# strell_add_test(<name> LIBS <libraries...> [SOURCES <extra sources...>] [UNPRIVILEGED])
# Builds <name>.cpp in the calling folder as a Qt Test executable and registers it with ctest.
# UNPRIVILEGED: ctest runs it as an unprivileged user even when ctest runs as root, for programs
# that check permission refusals (see tests/shared/privilegetesthelpers.h).
function(strell_add_test name)
    cmake_parse_arguments(ARG "UNPRIVILEGED" "" "LIBS;SOURCES" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shared)
    target_compile_definitions(${name} PRIVATE STRELL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    set(environment "QT_QPA_PLATFORM=offscreen;STRELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(ARG_UNPRIVILEGED)
        add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run-unprivileged.sh $<TARGET_FILE:${name}>)
        list(APPEND environment "STRELL_UNPRIVILEGED_RUN=1")
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT 300)
endfunction()
