# The test kit: qsmon-<version>-<win64|win32>-tests.zip, made beside the
# package by scripts/package.sh (cpack --config CPackTestKitConfig.cmake),
# so that a lab runs the Windows tests on Windows without this build:
#   qstestrun.exe    the runner (tools/testrun)
#   qstestrun.json   the kit's list of its test programs: each program that
#                    qs_add_gtest registers, with its shards, its time limit
#                    (as ctest has it) and whether it needs the desktop
#   README.txt       how to run it
#   bin/             every test program and everything they start or load,
#                    each at its place below the build's bin/: the monitor,
#                    the relay, qssend, the monitor's test builds and the
#                    stand-ins (found from the tests' dependencies on them);
#                    the other profile's monitor in bin/<profile>/, which the
#                    resource tests compare with, when that build is there
#   package-test/    the package as tests/package installs it and the
#                    example senders built against it, which
#                    package_consumer_test runs (ctest's package.install and
#                    package.example_build make them)
# The ctest tests that bash drives (mainjob.*, package.*) are no Windows
# programs and stay out. Everything is installed as the component testkit,
# which the package's own install leaves out (EXCLUDE_FROM_ALL).
include_guard(GLOBAL)

set(qs_kit COMPONENT testkit EXCLUDE_FROM_ALL)

# The file a target makes, below the build's bin/, as the kit places it.
function(qs_kit_install_target target)
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
        set(dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endif()
    file(RELATIVE_PATH destination ${CMAKE_BINARY_DIR} ${dir})
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${destination} ${qs_kit})
endfunction()

# Every program and DLL that the test programs start or load: what they
# depend on (add_dependencies) and link, through the libraries between, and
# the files that custom targets among them make (QS_KIT_FILES); and the
# programs a folder asks the kit to carry besides (QS_KIT_PROGRAMS).
function(qs_kit_programs out)
    get_property(queue GLOBAL PROPERTY QS_GTEST_PROGRAMS)
    get_property(more GLOBAL PROPERTY QS_KIT_PROGRAMS)
    list(APPEND queue ${more})
    set(seen "")
    set(found "")
    list(LENGTH queue left)
    while(left GREATER 0)
        list(POP_FRONT queue target)
        list(LENGTH queue left)
        if(NOT TARGET ${target} OR target IN_LIST seen)
            continue()
        endif()
        get_target_property(imported ${target} IMPORTED)
        if(imported)
            continue()
        endif()
        list(APPEND seen ${target})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
            list(APPEND found ${target})
        endif()
        get_target_property(depends ${target} MANUALLY_ADDED_DEPENDENCIES)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        elseif(type STREQUAL "UTILITY")
            set(links "")
        else()
            get_target_property(links ${target} LINK_LIBRARIES)
        endif()
        foreach(next ${depends} ${links})
            # Plain target names only: no generator expressions, no
            # libraries of the system.
            if(next MATCHES "^[A-Za-z0-9_.+-]+$" AND NOT next MATCHES "-NOTFOUND$")
                list(APPEND queue ${next})
                list(LENGTH queue left)
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
    set(${out}_seen ${seen} PARENT_SCOPE)
endfunction()

function(qs_test_kit)
    qs_kit_programs(programs)
    foreach(target ${programs})
        # The runner is at the top of the kit, not among the programs.
        if(NOT target STREQUAL "qstestrun")
            qs_kit_install_target(${target})
        endif()
    endforeach()
    foreach(target ${programs_seen})
        get_target_property(files ${target} QS_KIT_FILES)
        if(NOT files)
            continue()
        endif()
        foreach(file ${files})
            get_filename_component(dir ${file} DIRECTORY)
            file(RELATIVE_PATH destination ${CMAKE_BINARY_DIR} ${dir})
            install(PROGRAMS ${file} DESTINATION ${destination} ${qs_kit})
        endforeach()
    endforeach()

    # The other profile's monitor, from its build beside this one.
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(other i686)
    else()
        set(other x86_64)
    endif()
    install(PROGRAMS ${CMAKE_BINARY_DIR}/../${other}/bin/qsmon.exe DESTINATION bin/${other} OPTIONAL ${qs_kit})

    # The installed package and the example senders built against it.
    set(stage package-test/stage/bin)
    set(example package-test/example)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/${stage}/qsmon.exe ${CMAKE_BINARY_DIR}/${stage}/qssend.exe
        ${CMAKE_BINARY_DIR}/${stage}/${QSRELAY_NAME}.dll DESTINATION ${stage} OPTIONAL ${qs_kit})
    foreach(sender sender/sender_example sender_c/sender_c)
        get_filename_component(dir ${sender} DIRECTORY)
        install(PROGRAMS ${CMAKE_BINARY_DIR}/${example}/${sender}.exe ${CMAKE_BINARY_DIR}/${example}/${dir}/${QSRELAY_NAME}.dll
            DESTINATION ${example}/${dir} OPTIONAL ${qs_kit})
    endforeach()

    # The list of the test programs, in the order they were made.
    get_property(tests GLOBAL PROPERTY QS_GTEST_PROGRAMS)
    set(entries "")
    foreach(test ${tests})
        get_target_property(dir ${test} RUNTIME_OUTPUT_DIRECTORY)
        file(RELATIVE_PATH dir ${CMAKE_BINARY_DIR} ${dir})
        get_target_property(shards ${test} QS_TEST_SHARDS)
        get_target_property(limit ${test} QS_TEST_LIMIT)
        get_target_property(desktop ${test} QS_TEST_DESKTOP)
        list(APPEND entries "    {\"name\": \"${test}\", \"path\": \"${dir}/$<TARGET_FILE_NAME:${test}>\", \"shards\": ${shards}, \"timeout\": ${limit}, \"desktop\": ${desktop}}")
    endforeach()
    list(JOIN entries ",\n" entries)
    set(manifest ${CMAKE_BINARY_DIR}/qstestrun.json)
    file(GENERATE OUTPUT ${manifest} CONTENT
        "{\n  \"version\": \"${qsmon_VERSION}\",\n  \"profile\": \"${QSMON_PROFILE}\",\n  \"directory\": \"bin\",\n  \"programs\": [\n${entries}\n  ]\n}\n")
    install(TARGETS qstestrun RUNTIME DESTINATION . ${qs_kit})
    install(FILES ${manifest} DESTINATION . ${qs_kit})

    # The kit's README, with Windows line ends.
    configure_file(${CMAKE_SOURCE_DIR}/packaging/TESTKIT.txt.in ${CMAKE_BINARY_DIR}/packaging/TESTKIT.txt @ONLY
        NEWLINE_STYLE WIN32)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/TESTKIT.txt DESTINATION . RENAME README.txt ${qs_kit})

    # CPack's settings of the package, for the kit's component alone and its
    # own name; signed and written reproducibly as the package is.
    configure_file(${CMAKE_SOURCE_DIR}/packaging/CPackTestKitConfig.cmake.in
        ${CMAKE_BINARY_DIR}/CPackTestKitConfig.cmake @ONLY)
endfunction()
