# Compiles through ccache when the machine has it (scripts/setup.sh installs
# it), so that a build of a commit already built on this machine, in this
# folder or in a fresh clone at another place, takes its objects from the
# cache. Paths under the source tree are hashed as relative paths, and the
# build folder is left out of the hash, which is what lets two clones share
# their objects. QSMON_CCACHE=OFF compiles without it.
option(QSMON_CCACHE "compile through ccache when it is installed" ON)
find_program(QSMON_CCACHE_PROGRAM ccache)
if(QSMON_CCACHE AND QSMON_CCACHE_PROGRAM)
    set(_qs_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${QSMON_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${_qs_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_qs_launcher})
endif()
