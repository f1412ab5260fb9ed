# Configures and builds the package's example senders against an installed
# or unpacked package, from scratch, as an integrator would:
#   cmake -DPREFIX=<package folder> -DWORK=<build folder> -DTOOLCHAIN=<file>
#         -P build_example.cmake
# Each example's sources are the package's own copy (PREFIX/examples/NAME),
# built in WORK/NAME: sender (C++) gives sender_example.exe, sender_c
# (C99) gives sender_c.exe. Linked without a time in their headers, so that
# the test kit, which carries them, is the same bytes each time it is made.
foreach(var PREFIX WORK TOOLCHAIN)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "build_example: ${var} is not set")
    endif()
endforeach()

file(GLOB dll ${PREFIX}/bin/QSRELAY*.dll)
get_filename_component(dll ${dll} NAME)
file(REMOVE_RECURSE ${WORK})
foreach(example sender:sender_example sender_c:sender_c)
    string(REPLACE ":" ";" example ${example})
    list(GET example 0 name)
    list(GET example 1 program)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${PREFIX}/examples/${name} -B ${WORK}/${name}
            -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${PREFIX}
            -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,--no-insert-timestamp
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "build_example: configuring examples/${name} against ${PREFIX} failed")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${name} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "build_example: building examples/${name} failed")
    endif()
    foreach(file ${program}.exe ${dll})
        if(NOT EXISTS ${WORK}/${name}/${file})
            message(FATAL_ERROR "build_example: ${WORK}/${name}/${file} is missing")
        endif()
    endforeach()
    message(STATUS "build_example: built ${WORK}/${name}/${program}.exe against ${PREFIX}")
endforeach()
