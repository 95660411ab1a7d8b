# The factory preset archive is built from the readable preset files under resources/presets.
# The entry order of the archive is fixed by resources/presets/archive-order.txt.

juce_add_console_app(QuorvanePresetArchiver PRODUCT_NAME "QuorvanePresetArchiver")
target_sources(QuorvanePresetArchiver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/presetarchiver/PresetArchiverMain.cpp)
target_compile_definitions(QuorvanePresetArchiver PRIVATE JUCE_STANDALONE_APPLICATION=1 JUCE_USE_CURL=0 DONT_SET_USING_JUCE_NAMESPACE=1)
target_link_libraries(QuorvanePresetArchiver PRIVATE juce::juce_core PUBLIC juce::juce_recommended_config_flags)

set(QUORVANE_PRESET_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets)
set(QUORVANE_PRESET_ORDER ${QUORVANE_PRESET_ROOT}/archive-order.txt)
file(GLOB_RECURSE QUORVANE_PRESET_FILES CONFIGURE_DEPENDS ${QUORVANE_PRESET_ROOT}/*.zpf)
set(QUORVANE_PRESET_ARCHIVE ${CMAKE_CURRENT_BINARY_DIR}/generated/FactoryPresets.zip)

# juce_add_binary_data wants its inputs to exist when CMake configures. Until the first build packs
# the real archive, an empty stand-in dated 1970 holds its place, so the build always repacks it.
if(NOT EXISTS ${QUORVANE_PRESET_ARCHIVE})
    file(WRITE ${QUORVANE_PRESET_ARCHIVE} "")
    execute_process(COMMAND touch -d @0 ${QUORVANE_PRESET_ARCHIVE})
endif()

# JUCE's binary-data step depends only on its input list, not on the files named in it, so packing
# the archive also rewrites that list: the data is then regenerated whenever the archive changes.
set(QUORVANE_BINARY_DATA_LIST ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_QuorvaneBinaryData/JuceLibraryCode/input_file_list)
set(QUORVANE_BINARY_DATA_LIST_TEMPLATE ${CMAKE_CURRENT_BINARY_DIR}/generated/binarydata_input_file_list)
# Typefaces and artwork embedded beside the archive; their licences stay under resources/.
set(QUORVANE_EMBEDDED_RESOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/Exo2-Light.ttf
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/Exo2-SemiBold.ttf
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/Macondo-Regular.ttf
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/artwork/ZelkLogo.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/artwork/MailingListLogo.svg)
string(REPLACE ";" "\n" QUORVANE_EMBEDDED_RESOURCE_LINES "${QUORVANE_EMBEDDED_RESOURCES}")
file(WRITE ${QUORVANE_BINARY_DATA_LIST_TEMPLATE} "${QUORVANE_PRESET_ARCHIVE}\n${QUORVANE_EMBEDDED_RESOURCE_LINES}\n")

add_custom_command(
    OUTPUT ${QUORVANE_PRESET_ARCHIVE} ${QUORVANE_BINARY_DATA_LIST}
    COMMAND QuorvanePresetArchiver ${QUORVANE_PRESET_ROOT} ${QUORVANE_PRESET_ORDER} ${QUORVANE_PRESET_ARCHIVE}
    COMMAND ${CMAKE_COMMAND} -E copy ${QUORVANE_BINARY_DATA_LIST_TEMPLATE} ${QUORVANE_BINARY_DATA_LIST}
    COMMAND ${CMAKE_COMMAND} -E touch ${QUORVANE_BINARY_DATA_LIST}
    DEPENDS QuorvanePresetArchiver ${QUORVANE_PRESET_ORDER} ${QUORVANE_PRESET_FILES} ${QUORVANE_EMBEDDED_RESOURCES}
    COMMENT "Packing the factory preset archive"
    VERBATIM)

juce_add_binary_data(QuorvaneBinaryData
    HEADER_NAME QuorvaneBinaryData.h
    NAMESPACE QuorvaneBinary
    SOURCES ${QUORVANE_PRESET_ARCHIVE} ${QUORVANE_EMBEDDED_RESOURCES})
set_target_properties(QuorvaneBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
