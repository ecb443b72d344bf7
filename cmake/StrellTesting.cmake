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

# strell_add_screen_test(<name> LIBS <libraries...> [SOURCES <extra sources...>])
# Builds <name>.cpp like strell_add_test, but runs it on real X screens of 1920x1040 and 1280x720
# (Xvfb, no window manager) as the tests <name>_1920x1040 and <name>_1280x720, one at a time. The
# keymap library's reads trip the strict string checks of AddressSanitizer (see gui_kit's tests),
# and the GL driver, which a shown window would load and nothing here needs, leaks as it unloads.
function(strell_add_screen_test name)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shared)
    foreach(screen 1920x1040 1280x720)
        add_test(NAME ${name}_${screen}
                 COMMAND xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" $<TARGET_FILE:${name}>)
        set_tests_properties(${name}_${screen} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_XCB_GL_INTEGRATION=none;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
            TIMEOUT 300 RESOURCE_LOCK xvfb)
    endforeach()
endfunction()
