# qs_add_gtest(NAME name SOURCES ... [LIBS ...] [TIMEOUT s] [DESKTOP]
#              [PROPERTIES name value ...])
# Builds a GoogleTest program for Windows and, in the profile that can run
# here, registers its cases with ctest, with the test PROPERTIES given (a
# fixture, say). DESKTOP marks tests that need the display and the
# foreground: they take a lock so that they never overlap.
# Each program runs through scripts/wine-test.sh, which shows where every
# Wine thread waits when a test is about to reach its time limit.
function(qs_add_gtest)
    cmake_parse_arguments(T "DESKTOP" "NAME;TIMEOUT" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE gtest_main ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    if(QSMON_CAN_RUN)
        set_target_properties(${T_NAME} PROPERTIES
            CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh)
        set(props TIMEOUT ${T_TIMEOUT} ENVIRONMENT QS_TEST_TIMEOUT=${T_TIMEOUT} ${T_PROPERTIES})
        if(T_DESKTOP)
            list(APPEND props RESOURCE_LOCK desktop LABELS desktop)
        endif()
        gtest_discover_tests(${T_NAME}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
            PROPERTIES ${props})
    endif()
endfunction()
