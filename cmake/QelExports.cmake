# Everything that lists the exports is generated from the master table at build time.
set(QEL_EXPORT_TABLE ${CMAKE_SOURCE_DIR}/core/exports/exports.csv)
set(QEL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QEL_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen_exports.py)
set(QEL_GENERATED_FILES ${QEL_GENERATED_DIR}/uboqel6.h ${QEL_GENERATED_DIR}/uboqel6_internal.h
  ${QEL_GENERATED_DIR}/exports.inc ${QEL_GENERATED_DIR}/uboqel6.map
  ${QEL_GENERATED_DIR}/uboqel6.def ${QEL_GENERATED_DIR}/context_methods.inc
  ${QEL_GENERATED_DIR}/internal_object.inc ${QEL_GENERATED_DIR}/internal_object_cases.inc
  ${QEL_GENERATED_DIR}/export_list.inc ${QEL_GENERATED_DIR}/positive_value_cases.inc
  ${QEL_GENERATED_DIR}/text_argument_cases.inc ${QEL_GENERATED_DIR}/import/UBOQEL6.def)
set(QEL_GENERATOR_FLAGS "")
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QEL_GENERATOR_FLAGS --stdcall)
endif()
add_custom_command(OUTPUT ${QEL_GENERATED_FILES}
  COMMAND ${Python3_EXECUTABLE} ${QEL_GENERATOR} ${QEL_EXPORT_TABLE} ${QEL_GENERATED_DIR} ${QEL_GENERATOR_FLAGS}
  DEPENDS ${QEL_EXPORT_TABLE} ${QEL_GENERATOR} ${CMAKE_SOURCE_DIR}/tools/function_help.py
    ${CMAKE_SOURCE_DIR}/tools/generated_files.py
  COMMENT "Generating the export surface from the master table")
add_custom_target(qel_generated DEPENDS ${QEL_GENERATED_FILES})
