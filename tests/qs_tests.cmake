# qs_add_gtest(NAME name SOURCES ... [LIBS ...] [TIMEOUT s] [SHARDS n] [DESKTOP]
#              [FIXTURES ...])
# Builds a GoogleTest program for Windows and registers it with ctest, in
# both profiles. The program runs all its cases in one process (SHARDS n:
# in n processes, each a shard of GoogleTest's, which ctest can run side by
# side), under the Wine of the build's profile through scripts/wine-test.sh
# (scripts/wine-run.sh), which shows where every Wine thread waits when the
# program is about to reach its time limit. Starting a Wine process costs
# seconds under the emulated 32-bit Wine: one per case would cost more than
# most cases. Each run leaves GoogleTest's XML report, named after the ctest
# test, in gtest-xml/ of the build folder: scripts/test_report.py reports
# every case from it. TIMEOUT is the limit of the whole program (or shard).
#
# DESKTOP marks programs that need the display and the foreground: each runs
# in a Wine session of its own, where no other desktop test runs meanwhile.
# The test kit (packaging/test_kit.cmake) carries every program made here,
# with its shards, its time limit and DESKTOP in the kit's list, so that the
# kit's runner runs them as ctest does.
# Every Windows test needs the build's Wine sessions (the fixtures below):
# each a display, a prefix, a persistent server and the desktop keeper
# (tests/desktopkeeper).
#
# The standard profile's Wine may be emulated (qemu-i386): every process
# start and every instruction cost several times more, so its time limits
# are QSMON_TIMEOUT_SCALE (the top CMakeLists.txt) times longer.
if(QSMON_PROFILE STREQUAL "standard")
    set(QSMON_WINE_PROFILE i686)
else()
    set(QSMON_WINE_PROFILE x86_64)
endif()
# The build's Wine sessions, one per lane (scripts/wine-lane.sh): lane 0
# runs the tests that need no display of their own, and every lane runs one
# desktop test at a time. ctest hands out the lanes as the resource
# "desktops" of desktops.json, which the test presets name; each test
# preset runs as many tests at once as its build has lanes. The extended
# suite's tests spend much of their time waiting; the standard profile's
# suite, the longest, keeps both cores busy with four lanes.
if(QSMON_WINE_PROFILE STREQUAL "i686")
    set(default_desktops 4)
else()
    set(default_desktops 3)
endif()
set(QSMON_DESKTOPS ${default_desktops} CACHE STRING "Wine sessions of the Windows tests, each running one desktop test at a time")
set(QSMON_WINE_SESSION_FILE ${CMAKE_BINARY_DIR}/wine-session.env)
set(QSMON_WINE_LANE ${CMAKE_SOURCE_DIR}/scripts/wine-lane.sh ${QSMON_WINE_SESSION_FILE})
set(QSMON_WINE_EMULATOR ${QSMON_WINE_LANE} ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh ${QSMON_WINE_PROFILE})

math(EXPR last_lane "${QSMON_DESKTOPS} - 1")
set(desktops "")
foreach(lane RANGE ${last_lane})
    set(file ${QSMON_WINE_SESSION_FILE})
    if(lane GREATER 0)
        set(file ${CMAKE_BINARY_DIR}/wine-session.${lane}.env)
        string(APPEND desktops ", ")
    endif()
    string(APPEND desktops "{\"id\": \"${lane}\", \"slots\": 1}")
    add_test(NAME wine.session.start.${lane}
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh start ${QSMON_WINE_PROFILE} ${file} ${lane})
    add_test(NAME wine.session.stop.${lane}
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh stop ${file})
    set_tests_properties(wine.session.start.${lane} PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
    set_tests_properties(wine.session.stop.${lane} PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/desktops.json
    "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"desktops\": [${desktops}]}]}\n")

# qs_wine_test(TEST TIMEOUT [DESKTOP]): gives a Windows test its
# properties: the build's Wine sessions, a time limit scaled for the profile
# (also told to the test as QS_TEST_TIMEOUT), and, for a test that needs the
# display and the foreground, a desktop of its own.
function(qs_wine_test test timeout)
    math(EXPR limit "${timeout} * ${QSMON_TIMEOUT_SCALE}")
    # The longest first (ctest's order before it has times of its own): a
    # limit is set in proportion to how long the test takes.
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit} COST ${timeout})
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT QS_TEST_TIMEOUT=${limit})
    if("DESKTOP" IN_LIST ARGN)
        set_property(TEST ${test} APPEND PROPERTY RESOURCE_GROUPS desktops:1)
        set_property(TEST ${test} APPEND PROPERTY LABELS desktop)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT QS_TEST_DESKTOP=1)
    endif()
endfunction()

function(qs_add_gtest)
    cmake_parse_arguments(T "DESKTOP" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS;FIXTURES" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_SHARDS)
        set(T_SHARDS 1)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE gtest_main ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${QSMON_WINE_EMULATOR}")
    set(desktop)
    if(T_DESKTOP)
        set(desktop DESKTOP)
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(test ${T_NAME})
        if(T_SHARDS GREATER 1)
            set(test ${T_NAME}.${shard})
        endif()
        # The report's path is relative: the program is a Windows program,
        # started in bin/.
        add_test(NAME ${test} COMMAND ${T_NAME} --gtest_output=xml:../gtest-xml/${test}.xml
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
        qs_wine_test(${test} ${T_TIMEOUT} ${desktop})
        set_property(TEST ${test} APPEND PROPERTY LABELS gtest)
        if(T_SHARDS GREATER 1)
            set_property(TEST ${test} APPEND PROPERTY
                ENVIRONMENT GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${shard})
        endif()
        if(T_FIXTURES)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${T_FIXTURES})
        endif()
    endforeach()
    # What the test kit's runner needs of the program, taken from the tests
    # just made (packaging/test_kit.cmake writes the kit's list of them).
    get_test_property(${test} TIMEOUT limit)
    set(needs_desktop false)
    if(T_DESKTOP)
        set(needs_desktop true)
    endif()
    set_property(GLOBAL APPEND PROPERTY QS_GTEST_PROGRAMS ${T_NAME})
    set_target_properties(${T_NAME} PROPERTIES QS_TEST_SHARDS ${T_SHARDS} QS_TEST_LIMIT ${limit}
        QS_TEST_DESKTOP ${needs_desktop})
endfunction()

# A text as the body of a C string literal, for the headers the tests'
# builds generate.
function(qs_c_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
