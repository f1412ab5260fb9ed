# One profile's ZIP as an integrator gets it: made by CPack from the
# profile's build tree, holding exactly the installed tree (no test
# programs), with an MSVC import library that binds every export of the
# relay's .def, and the example sender built against the unpacked ZIP with
# find_package.
#   cmake -DBUILD_TREE=<build/PROFILE> -DWORK=<folder> -DRELAY=<QSRELAY64|QSRELAY>
#         -DSYSTEM=<win64|win32> -DDEF=<relay/qsrelay32.def> -DCPACK=<cpack>
#         -P zip_consumer.cmake
foreach(var BUILD_TREE WORK RELAY SYSTEM DEF CPACK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "zip_consumer: ${var} is not set")
    endif()
endforeach()

file(STRINGS ${BUILD_TREE}/CMakeCache.txt toolchain REGEX "^CMAKE_TOOLCHAIN_FILE:")
string(REGEX REPLACE "^[^=]*=" "" toolchain "${toolchain}")
file(STRINGS ${toolchain} triple REGEX "^set\\(QSMON_TRIPLE ")
string(REGEX REPLACE "^set\\(QSMON_TRIPLE ([^ )]+)\\).*" "\\1" triple "${triple}")

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD_TREE}/CPackConfig.cmake -B ${WORK}/packages
    OUTPUT_QUIET RESULT_VARIABLE failed)
file(GLOB zips ${WORK}/packages/qsmon-*-${SYSTEM}.zip)
list(LENGTH zips count)
if(failed OR NOT count EQUAL 1)
    message(FATAL_ERROR "zip_consumer: cpack made no qsmon-<version>-${SYSTEM}.zip")
endif()
get_filename_component(top ${zips} NAME)
string(REGEX REPLACE "\\.zip$" "" top "${top}")

# Exactly the installed tree.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
string(REGEX REPLACE "\r?\n" ";" listing "${listing}")
list(FILTER listing EXCLUDE REGEX "(/|^)$")
list(SORT listing)
set(expected README.txt bin/${RELAY}.dll bin/qsmon.exe bin/qssend.exe
    examples/sender/CMakeLists.txt examples/sender/main.cpp examples/sender_c/CMakeLists.txt examples/sender_c/main.c
    include/protocol/lmcommands.h include/protocol/lmfields.h include/protocol/lmproto.h include/relay/qsrelay.h
    lib/${RELAY}.lib lib/cmake/QSRelay/QSRelayConfig.cmake lib/cmake/QSRelay/QSRelayConfigVersion.cmake
    lib/lib${RELAY}.dll.a)
list(TRANSFORM expected PREPEND "${top}/")
list(SORT expected)
if(failed OR NOT listing STREQUAL expected)
    message(FATAL_ERROR "zip_consumer: ${zips} holds\n  ${listing}\ninstead of\n  ${expected}")
endif()

file(MAKE_DIRECTORY ${WORK}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${WORK}/unpacked RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "zip_consumer: cannot unpack ${zips}")
endif()
set(prefix ${WORK}/unpacked/${top})

# The MSVC import library: every export, under the name an MSVC caller
# refers to (decorated stdcall in 32 bits, plain in 64).
execute_process(COMMAND ${triple}-nm ${prefix}/lib/${RELAY}.lib OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
file(STRINGS ${DEF} exports REGEX "^[ \t]+Rtou")
if(NOT exports)
    message(FATAL_ERROR "zip_consumer: no exports in ${DEF}")
endif()
foreach(export ${exports})
    string(STRIP "${export}" export)
    if(SYSTEM STREQUAL win64)
        string(REGEX REPLACE "@[0-9]+$" "" symbol "__imp_${export}")
    else()
        set(symbol "__imp__${export}")
    endif()
    string(FIND "${symbols}" " ${symbol}\n" at)
    if(failed OR at LESS 0)
        message(FATAL_ERROR "zip_consumer: ${RELAY}.lib lacks ${symbol}")
    endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${prefix} -DWORK=${WORK}/example -DTOOLCHAIN=${toolchain}
    -P ${CMAKE_CURRENT_LIST_DIR}/build_example.cmake RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "zip_consumer: the example did not build against ${zips}")
endif()
message(STATUS "zip_consumer: ${top}.zip unpacked, example built against it")
