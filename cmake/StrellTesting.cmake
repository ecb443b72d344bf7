# Every test fails once it runs longer than its limit, so that a hanging test fails within a minute
# or two of its usual time (ctest --timeout changes no limit a test has): STRELL_TEST_TIMEOUT
# seconds, or the limit a longer test names (TIMEOUT, or strell_test_timeout), each multiplied by
# STRELL_TEST_TIMEOUT_SCALE on a slower machine. The named limits are the test's time in the slower
# sanitizer build plus about a minute and a half.
set(STRELL_TEST_TIMEOUT 90 CACHE STRING "Seconds a test may run unless it names its own limit")
set(STRELL_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor for every test's limit on a slower machine, such as 2 or 1.5")

# strell_scaled_seconds(<variable> <seconds>): seconds times STRELL_TEST_TIMEOUT_SCALE, rounded up.
function(strell_scaled_seconds variable seconds)
    if(NOT STRELL_TEST_TIMEOUT_SCALE MATCHES "^([0-9]+)(\\.([0-9]*))?$")
        message(FATAL_ERROR "STRELL_TEST_TIMEOUT_SCALE must be a number such as 2 or 1.5, not ${STRELL_TEST_TIMEOUT_SCALE}")
    endif()
    set(whole ${CMAKE_MATCH_1})
    string(SUBSTRING "${CMAKE_MATCH_3}00" 0 2 fraction)
    # The leading 1 keeps a fraction such as 05 from reading as anything but five hundredths.
    math(EXPR hundredths "${whole} * 100 + 1${fraction} - 100")
    math(EXPR scaled "(${seconds} * ${hundredths} + 99) / 100")
    if(scaled LESS 1)
        set(scaled 1)
    endif()
    set(${variable} ${scaled} PARENT_SCOPE)
endfunction()

# strell_test_timeout(<test> <seconds>): the limit of a test that needs longer than the default.
function(strell_test_timeout test seconds)
    strell_scaled_seconds(limit ${seconds})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "STRELL_TEST_LIMIT_SECONDS=${limit}")
endfunction()

# strell_test_pictures(<test> <variable>): a test that draws the guide's pictures only where the
# environment variable names their place draws them in every run, into the build folder, so that
# their code is tried with the rest; the variable gets the folder with a closing slash, which
# serves a name's start as well as a folder.
function(strell_test_pictures test variable)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/${test}_pictures")
    file(MAKE_DIRECTORY "${folder}")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${variable}=${folder}/")
endfunction()

# Programs a test starts write their sanitizer reports here (tests/shared/childsanitizerreports.cpp);
# child_sanitizer_reports (tests/CMakeLists.txt), which every test needs as a fixture, fails on any.
set(STRELL_CHILD_SANITIZER_DIR "${CMAKE_BINARY_DIR}/child-sanitizer-reports")

# strell_test_program(<target>): what every test program has: the shared folder and the redirect of
# its children's sanitizer reports; every test of the calling folder then needs their check.
function(strell_test_program target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shared/childsanitizerreports.cpp)
    target_compile_definitions(${target} PRIVATE STRELL_CHILD_SANITIZER_DIR="${STRELL_CHILD_SANITIZER_DIR}")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shared)
    # At the folder's end, so that tests added by plain add_test count too.
    get_property(deferred DIRECTORY PROPERTY STRELL_CHILD_REPORTS_CHECKED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY STRELL_CHILD_REPORTS_CHECKED TRUE)
        cmake_language(DEFER CALL strell_check_child_reports_of_folder)
    endif()
endfunction()

function(strell_check_child_reports_of_folder)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED child_sanitizer_reports)
    endforeach()
endfunction()

# strell_add_test(<name> LIBS <libraries...> [SOURCES <extra sources...>] [UNPRIVILEGED] [TIMEOUT <seconds>])
# Builds <name>.cpp in the calling folder as a Qt Test executable and registers it with ctest,
# with the default limit unless TIMEOUT names a longer one.
# UNPRIVILEGED: ctest runs it as an unprivileged user even when ctest runs as root, for programs
# that check permission refusals (see tests/shared/privilegetesthelpers.h).
function(strell_add_test name)
    cmake_parse_arguments(ARG "UNPRIVILEGED" "TIMEOUT" "LIBS;SOURCES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${STRELL_TEST_TIMEOUT})
    endif()
    strell_scaled_seconds(limit ${ARG_TIMEOUT})
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    strell_test_program(${name})
    target_compile_definitions(${name} PRIVATE STRELL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    # The limit, for the waits of tests/shared/testbudget.h.
    set(environment "QT_QPA_PLATFORM=offscreen;STRELL_SOURCE_DIR=${PROJECT_SOURCE_DIR};STRELL_TEST_LIMIT_SECONDS=${limit}")
    if(ARG_UNPRIVILEGED)
        add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/run-unprivileged.sh $<TARGET_FILE:${name}>)
        list(APPEND environment "STRELL_UNPRIVILEGED_RUN=1" "STRELL_CHILD_SANITIZER_DIR=${STRELL_CHILD_SANITIZER_DIR}")
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT ${limit})
endfunction()

# strell_add_screen_test(<name> LIBS <libraries...> [SOURCES <extra sources...>] [TIMEOUT <seconds>]
#                        [SCREENS <WxH...>])
# Builds <name>.cpp like strell_add_test, but runs it on real X screens of 1920x1040 and 1280x720
# (or the SCREENS given; Xvfb, no window manager) as the tests <name>_1920x1040 and
# <name>_1280x720, one at a time. The
# keymap library's reads trip the strict string checks of AddressSanitizer (see gui_kit's tests),
# and the GL driver, which a shown window would load and nothing here needs, leaks as it unloads.
function(strell_add_screen_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;SOURCES;SCREENS" ${ARGN})
    if(NOT ARG_SCREENS)
        set(ARG_SCREENS 1920x1040 1280x720)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${STRELL_TEST_TIMEOUT})
    endif()
    strell_scaled_seconds(limit ${ARG_TIMEOUT})
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    strell_test_program(${name})
    foreach(screen ${ARG_SCREENS})
        add_test(NAME ${name}_${screen}
                 COMMAND xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" $<TARGET_FILE:${name}>)
        set_tests_properties(${name}_${screen} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_XCB_GL_INTEGRATION=none;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
            TIMEOUT ${limit} RESOURCE_LOCK xvfb)
    endforeach()
endfunction()

# Registers <name> as a run of <target> on a display of its own with a window manager (Xvfb and
# openbox, see tests/scripts/withwindowmanager.sh), as a desktop user's program runs: windows are
# activated and focused by the window manager. The keymap library's reads trip the strict string
# checks of AddressSanitizer, as in the screen tests.
function(strell_window_manager_test name target limit)
    add_test(NAME ${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/withwindowmanager.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_XCB_GL_INTEGRATION=none;STRELL_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
        TIMEOUT ${limit})
endfunction()

# strell_add_window_manager_run(<test>): runs the test <test>, made by strell_add_test, once more
# as <test>_openbox under a window manager (strell_window_manager_test).
function(strell_add_window_manager_run test)
    get_test_property(${test} TIMEOUT limit)
    strell_window_manager_test(${test}_openbox ${test} ${limit})
endfunction()

# strell_add_window_manager_test(<name> LIBS <libraries...> [TIMEOUT <seconds>]): builds <name>.cpp
# like strell_add_test, but runs it under a window manager only (strell_window_manager_test).
function(strell_add_window_manager_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${STRELL_TEST_TIMEOUT})
    endif()
    strell_scaled_seconds(limit ${ARG_TIMEOUT})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    strell_test_program(${name})
    strell_window_manager_test(${name} ${name} ${limit})
endfunction()
