# Configures and builds the example sender against an installed or unpacked
# package, from scratch, as an integrator would:
#   cmake -DPREFIX=<package folder> -DWORK=<build folder> -DTOOLCHAIN=<file>
#         -P build_example.cmake
# The example's sources are the package's own copy (PREFIX/examples/sender).
foreach(var PREFIX WORK TOOLCHAIN)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "build_example: ${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${PREFIX}/examples/sender -B ${WORK}
        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${PREFIX}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "build_example: configuring the example against ${PREFIX} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "build_example: building the example failed")
endif()

file(GLOB dll ${PREFIX}/bin/QSRELAY*.dll)
get_filename_component(dll ${dll} NAME)
foreach(file sender_example.exe ${dll})
    if(NOT EXISTS ${WORK}/${file})
        message(FATAL_ERROR "build_example: ${WORK}/${file} is missing")
    endif()
endforeach()
message(STATUS "build_example: built ${WORK}/sender_example.exe against ${PREFIX}")
