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
# DESKTOP marks programs that need the display and the foreground: they take
# a lock so that they never overlap. Every Windows test needs the build's
# Wine session (the fixture below): a display, the profile's prefix, a
# persistent server and the desktop keeper (tests/desktopkeeper).
#
# The standard profile's Wine may be emulated (qemu-i386): every process
# start and every instruction cost several times more, so its time limits
# are QSMON_TIMEOUT_SCALE (the top CMakeLists.txt) times longer.
if(QSMON_PROFILE STREQUAL "standard")
    set(QSMON_WINE_PROFILE i686)
else()
    set(QSMON_WINE_PROFILE x86_64)
endif()
set(QSMON_WINE_SESSION_FILE ${CMAKE_BINARY_DIR}/wine-session.env)
set(QSMON_WINE_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh ${QSMON_WINE_PROFILE} ${QSMON_WINE_SESSION_FILE})

add_test(NAME wine.session.start
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh start ${QSMON_WINE_PROFILE} ${QSMON_WINE_SESSION_FILE})
add_test(NAME wine.session.stop
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh stop ${QSMON_WINE_SESSION_FILE})
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# qs_wine_test_props(OUT TIMEOUT [DESKTOP]): the properties of a Windows
# test: the build's Wine session, a time limit scaled for the profile (also
# told to the test as QS_TEST_TIMEOUT), and the desktop lock.
function(qs_wine_test_props out timeout)
    math(EXPR limit "${timeout} * ${QSMON_TIMEOUT_SCALE}")
    set(props TIMEOUT ${limit} FIXTURES_REQUIRED wine ENVIRONMENT QS_TEST_TIMEOUT=${limit})
    if("DESKTOP" IN_LIST ARGN)
        list(APPEND props RESOURCE_LOCK desktop LABELS desktop)
    endif()
    set(${out} ${props} PARENT_SCOPE)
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
    if(T_DESKTOP)
        qs_wine_test_props(props ${T_TIMEOUT} DESKTOP)
    else()
        qs_wine_test_props(props ${T_TIMEOUT})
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
        set_tests_properties(${test} PROPERTIES ${props})
        set_property(TEST ${test} APPEND PROPERTY LABELS gtest)
        if(T_SHARDS GREATER 1)
            set_property(TEST ${test} APPEND PROPERTY
                ENVIRONMENT GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${shard})
        endif()
        if(T_FIXTURES)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${T_FIXTURES})
        endif()
    endforeach()
endfunction()
