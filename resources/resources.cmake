# Built-in resources: every file registered here becomes one entry {type, name, bytes, size} of
# the table that platform/resource.cpp searches. Texts are kept as UTF-8 files and converted to
# Shift-JIS (CP932) when the table is generated, because the program reads them as Shift-JIS.
#
#   tesk_add_resource(<type> <name> <file> <SJIS|RAW>)
#
# Other files in resources/ may call it too; the table is written once every file is included.
find_program(TESK_ICONV iconv REQUIRED)

set(TESK_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(TESK_RESOURCE_SOURCE ${TESK_RESOURCE_DIR}/builtin_resources.cpp)
file(MAKE_DIRECTORY ${TESK_RESOURCE_DIR})

add_library(tesk_resources STATIC ${TESK_RESOURCE_SOURCE})
set_source_files_properties(${TESK_RESOURCE_SOURCE} PROPERTIES GENERATED TRUE)

function(tesk_add_resource type name file encoding)
  set_property(GLOBAL APPEND PROPERTY TESK_RESOURCE_ENTRIES "${type}|${name}|${file}|${encoding}")
endfunction()

# The texts: resources/text/<NAME>.txt is the "TXT" resource <NAME>.
file(GLOB TESK_TEXT_RESOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/text/*.txt)
list(SORT TESK_TEXT_RESOURCES)
foreach(f ${TESK_TEXT_RESOURCES})
  get_filename_component(n ${f} NAME_WE)
  tesk_add_resource(TXT ${n} ${f} SJIS)
endforeach()

set(TESK_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/generator/embed_resources.cmake)

function(tesk_write_resource_table)
  get_property(entries GLOBAL PROPERTY TESK_RESOURCE_ENTRIES)
  set(list_file ${TESK_RESOURCE_DIR}/resource_list.txt)
  set(content "")
  set(depends "")
  foreach(e ${entries})
    string(APPEND content "${e}\n")
    string(REPLACE "|" ";" parts "${e}")
    list(GET parts 2 file)
    list(APPEND depends ${file})
  endforeach()
  # Rewritten only when the list changes, so that a new configure does not rebuild the table.
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${content}" @ONLY)
  add_custom_command(OUTPUT ${TESK_RESOURCE_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUT=${TESK_RESOURCE_SOURCE} -DICONV=${TESK_ICONV}
            -P ${TESK_EMBED_SCRIPT}
    DEPENDS ${list_file} ${TESK_EMBED_SCRIPT} ${depends}
    COMMENT "Generating the built-in resource table"
    VERBATIM)
endfunction()
cmake_language(DEFER CALL tesk_write_resource_table)
