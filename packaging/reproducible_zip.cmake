# Run by CPack once it has made the ZIP: writes it again from the same
# staged tree (write_zip.py) so that the same sources give the same bytes,
# wherever and whenever they are built: the entries in sorted order, every
# time set to SOURCE_DATE_EPOCH, or to the time of the source tree's last
# commit when that is not set, and nothing kept of the files but their
# bytes and permission bits. Without either time the ZIP stays as CPack
# made it, with the files' own times, and says so.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
    execute_process(COMMAND git -C ${CPACK_QSMON_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
        message(STATUS "package: the ZIP carries the files' own times (no SOURCE_DATE_EPOCH, no commit)")
        return()
    endif()
endif()
find_program(python python3)
if(NOT python)
    message(FATAL_ERROR "package: python3 is not installed (scripts/setup.sh installs it)")
endif()
foreach(zip ${CPACK_PACKAGE_FILES})
    execute_process(COMMAND ${python} ${CMAKE_CURRENT_LIST_DIR}/write_zip.py ${zip} ${CPACK_TEMPORARY_DIRECTORY} ${epoch}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "package: writing ${zip} again failed")
    endif()
endforeach()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP when "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "package: entries sorted, times set to ${when}")
