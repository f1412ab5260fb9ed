# One profile's ZIP as an integrator gets it: made by CPack from the
# profile's build tree, holding exactly the installed tree (no test
# programs), with an MSVC import library that binds every export of the
# relay's .def; its texts as check_unpacked.py reads them (the driver
# package's lines, the headers the headers name, the README's list); the
# example senders built against the unpacked ZIP with find_package and the
# ZIP's own toolchain file, as its README says; and the C sender built
# again with the compiler alone, its flags from the ZIP's pkg-config file.
#   cmake -DBUILD_TREE=<build/PROFILE> -DWORK=<folder> -DRELAY=<QSRELAY64|QSRELAY>
#         -DSYSTEM=<win64|win32> -DDEF=<relay/qsrelay32.def> -DCPACK=<cpack>
#         -DOTHER_BIN=<bin folder of the other profile's build> -P zip_consumer.cmake
foreach(var BUILD_TREE WORK RELAY SYSTEM DEF CPACK OTHER_BIN)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "zip_consumer: ${var} is not set")
    endif()
endforeach()

file(STRINGS ${BUILD_TREE}/CMakeCache.txt toolchain REGEX "^CMAKE_TOOLCHAIN_FILE:")
string(REGEX REPLACE "^[^=]*=" "" toolchain "${toolchain}")
get_filename_component(toolchain_name ${toolchain} NAME)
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
set(expected README.txt bin/${RELAY}.dll bin/qsmon.exe bin/qssend.exe cmake/${toolchain_name}
    driver/qsmon-fragment.inf
    examples/sender/CMakeLists.txt examples/sender/main.cpp examples/sender_c/CMakeLists.txt examples/sender_c/main.c
    include/protocol/lmcommands.h include/protocol/lmfields.h include/protocol/lmproto.h include/relay/qsrelay.h
    lib/${RELAY}.lib lib/cmake/QSRelay/QSRelayConfig.cmake lib/cmake/QSRelay/QSRelayConfigVersion.cmake
    lib/lib${RELAY}.dll.a lib/pkgconfig/qsrelay.pc)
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

execute_process(COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/check_unpacked.py ${prefix} ${OTHER_BIN}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "zip_consumer: the texts of ${zips} are not as an integrator needs them")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DPREFIX=${prefix} -DWORK=${WORK}/example
    -DTOOLCHAIN=${prefix}/cmake/${toolchain_name} -P ${CMAKE_CURRENT_LIST_DIR}/build_example.cmake
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "zip_consumer: the examples did not build against ${zips}")
endif()

# Without CMake: the compiler, and pkg-config for the flags.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig PKG_CONFIG_PATH=
        pkg-config --cflags --libs qsrelay
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT flags MATCHES "-l${RELAY}")
    message(FATAL_ERROR "zip_consumer: pkg-config gives no flags for qsrelay from ${prefix}: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${triple}-gcc-posix -std=c99 -pedantic -Wall -Werror -municode -DUNICODE
        ${prefix}/examples/sender_c/main.c ${flags} -o ${WORK}/sender_c_pkgconfig.exe
    RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${WORK}/sender_c_pkgconfig.exe)
    message(FATAL_ERROR "zip_consumer: the C sender did not build with pkg-config's flags (${flags})")
endif()
message(STATUS "zip_consumer: ${top}.zip unpacked, examples built against it")
