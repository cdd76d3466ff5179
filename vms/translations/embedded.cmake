# Translations compiled with lrelease and the application typeface, embedded in vms_core under
# ":/Translations/" and ":/font/". Included from vms/CMakeLists.txt after vms_core exists.
set(VELKOR_TS_FILES
  ${CMAKE_CURRENT_LIST_DIR}/lang_Chinses.ts
  ${CMAKE_CURRENT_LIST_DIR}/lang_English.ts
  ${CMAKE_CURRENT_LIST_DIR}/lang_Korean.ts)
set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${qm_dir})
set_source_files_properties(${VELKOR_TS_FILES} PROPERTIES OUTPUT_LOCATION ${qm_dir})
qt5_add_translation(VELKOR_QM_FILES ${VELKOR_TS_FILES})

# Any freely licensed TrueType face serves; the resource name is what the client asks for.
find_file(VELKOR_FONT_FILE DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF NO_DEFAULT_PATH)
if(NOT VELKOR_FONT_FILE)
  message(FATAL_ERROR "DejaVuSans.ttf not found: install fonts-dejavu-core")
endif()

set(embedded_qrc ${CMAKE_CURRENT_BINARY_DIR}/velkor_embedded.qrc)
set(qrc_body "<RCC>\n  <qresource prefix=\"/Translations\">\n")
foreach(qm ${VELKOR_QM_FILES})
  get_filename_component(qm_name ${qm} NAME)
  string(APPEND qrc_body "    <file alias=\"${qm_name}\">${qm}</file>\n")
endforeach()
string(APPEND qrc_body "  </qresource>\n  <qresource prefix=\"/font\">\n")
string(APPEND qrc_body "    <file alias=\"Alibaba-PuHuiTi-Regular.ttf\">${VELKOR_FONT_FILE}</file>\n")
string(APPEND qrc_body "  </qresource>\n</RCC>\n")
file(GENERATE OUTPUT ${embedded_qrc} CONTENT "${qrc_body}")

set(embedded_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_velkor_embedded.cpp)
add_custom_command(OUTPUT ${embedded_cpp}
  COMMAND Qt5::rcc --name velkor_embedded --output ${embedded_cpp} ${embedded_qrc}
  DEPENDS ${embedded_qrc} ${VELKOR_QM_FILES} ${VELKOR_FONT_FILE}
  COMMENT "Embedding translations and the application font")
set_source_files_properties(${embedded_cpp} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)
target_sources(vms_core PRIVATE ${embedded_cpp})
