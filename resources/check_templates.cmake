# Templates 1005 and 1006 (the braille and the ink-print confirmations) in
# check_templates.rc. The program does not carry them by default; with
# QSMON_CARRY_CHECK_TEMPLATES ON, qsmon_resources carries them as well.
option(QSMON_CARRY_CHECK_TEMPLATES "Carry dialog templates 1005 and 1006 in the program's resources" OFF)

# The script, for other programs of the build that carry the two templates
# whatever the option says (they add it only when qsmon_resources does not).
set(QSMON_CHECK_TEMPLATES_RC ${CMAKE_CURRENT_LIST_DIR}/check_templates.rc CACHE INTERNAL
    "resource script with templates 1005 and 1006")
set_source_files_properties(${QSMON_CHECK_TEMPLATES_RC} PROPERTIES
    OBJECT_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/resource.h")

if(QSMON_CARRY_CHECK_TEMPLATES)
    target_sources(qsmon_resources PRIVATE ${QSMON_CHECK_TEMPLATES_RC})
endif()
