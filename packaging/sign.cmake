# Run by CPack once it has staged the package, before it makes the ZIP:
# signs every program and DLL of the package with Authenticode
# (osslsigncode), with the certificate and key that the environment names:
#   QS_SIGN_CERT           the certificate, with its chain (PEM or DER)
#   QS_SIGN_KEY            its private key (PEM or DER)
#   QS_SIGN_PASS_FILE      a file holding the key's passphrase (optional)
#   QS_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server (optional)
# Without a certificate and a key the package is made unsigned and says so.
# Nothing of the key or its passphrase is printed. With SOURCE_DATE_EPOCH
# set, that is the signing time, so that a signed package is made again
# byte for byte.
set(cert "$ENV{QS_SIGN_CERT}")
set(key "$ENV{QS_SIGN_KEY}")
set(pass "$ENV{QS_SIGN_PASS_FILE}")
set(timestamp "$ENV{QS_SIGN_TIMESTAMP_URL}")
if(NOT cert AND NOT key)
    message(STATUS "package: not signed (QS_SIGN_CERT and QS_SIGN_KEY are not set)")
    return()
endif()
if(NOT cert OR NOT key)
    message(FATAL_ERROR "package: signing takes both QS_SIGN_CERT and QS_SIGN_KEY")
endif()
foreach(setting QS_SIGN_CERT QS_SIGN_KEY QS_SIGN_PASS_FILE)
    if(DEFINED ENV{${setting}} AND NOT "$ENV{${setting}}" STREQUAL "" AND NOT EXISTS "$ENV{${setting}}")
        message(FATAL_ERROR "package: ${setting} names no file")
    endif()
endforeach()
find_program(osslsigncode osslsigncode)
if(NOT osslsigncode)
    message(FATAL_ERROR "package: osslsigncode is not installed (scripts/setup.sh installs it)")
endif()

set(options -certs "${cert}" -key "${key}" -h sha256 -n "QSMON ${CPACK_PACKAGE_VERSION}")
if(pass)
    list(APPEND options -readpass "${pass}")
endif()
if(timestamp)
    list(APPEND options -ts "${timestamp}")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    list(APPEND options -time "$ENV{SOURCE_DATE_EPOCH}")
endif()

# Every program and DLL, wherever it lies: the package's are in bin/, the
# test kit's at its top and below bin/ and package-test/.
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_DIRECTORY}/*.exe ${CPACK_TEMPORARY_DIRECTORY}/*.dll)
list(SORT programs)
set(signed)
foreach(program ${programs})
    file(RELATIVE_PATH name ${CPACK_TEMPORARY_DIRECTORY} ${program})
    execute_process(COMMAND ${osslsigncode} sign ${options} -in ${program} -out ${program}.signed
        RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(failed)
        file(REMOVE ${program}.signed)
        message(FATAL_ERROR "package: signing ${name} failed:\n${output}")
    endif()
    file(RENAME ${program}.signed ${program})
    list(APPEND signed ${name})
endforeach()
list(JOIN signed ", " signed)
message(STATUS "package: signed ${signed}")
