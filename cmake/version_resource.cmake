# The maker's texts of every version block, and the version block of the
# programs and DLLs beside the monitor (whose own block is in resources/).
set(QSMON_COMPANY_NAME "Company Name" CACHE STRING
    "CompanyName of the version blocks")
set(QSMON_LEGAL_COPYRIGHT "Copyright (C) Company Name" CACHE STRING
    "LegalCopyright of the version blocks")
set(QSMON_PRODUCT_NAME "Label Printer Driver" CACHE STRING
    "ProductName of the version blocks")

# A text as the body of a resource-script string: backslashes and quotes
# escaped.
function(qs_rc_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# qs_version_resource(TARGET DESCRIPTION): a version block for the target, a
# DLL or a program: the project's version (FILEVERSION and PRODUCTVERSION
# 5.5.0.0, the texts "5.5.0.0" and "5.5.0"), the description, the file's
# name and the maker's texts above, in US English.
function(qs_version_resource target description)
    get_target_property(type ${target} TYPE)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    if(type STREQUAL "SHARED_LIBRARY")
        set(QS_VERSION_TYPE VFT_DLL)
        set(QS_VERSION_FILE ${name}${CMAKE_SHARED_LIBRARY_SUFFIX})
    else()
        set(QS_VERSION_TYPE VFT_APP)
        set(QS_VERSION_FILE ${name}${CMAKE_EXECUTABLE_SUFFIX})
    endif()
    set(QS_VERSION_INTERNAL_NAME ${name})
    set(QS_VERSION_DOTS ${qsmon_VERSION_MAJOR}.${qsmon_VERSION_MINOR}.${qsmon_VERSION_PATCH}.0)
    set(QS_VERSION_COMMAS "${qsmon_VERSION_MAJOR}, ${qsmon_VERSION_MINOR}, ${qsmon_VERSION_PATCH}, 0")
    qs_rc_string(QS_VERSION_DESCRIPTION "${description}")
    qs_rc_string(QS_VERSION_COMPANY_NAME "${QSMON_COMPANY_NAME}")
    qs_rc_string(QS_VERSION_LEGAL_COPYRIGHT "${QSMON_LEGAL_COPYRIGHT}")
    qs_rc_string(QS_VERSION_PRODUCT_NAME "${QSMON_PRODUCT_NAME}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
