# JUCE 7.0.5's VST3 client trusts the sizes, offsets and counts inside a saved state, so a truncated,
# damaged or crafted project can make it read outside the state and take the host down before our own
# reader is reached; and while the editor resizes itself it reports the wanted size as the current one,
# so hosts that follow the VST3 resize sequence never resize the window. Debian's JUCE is not ours to
# edit, so the VST3 target compiles a patched copy of the client's wrapper, made here in the build tree,
# in place of the installed one. Each patch says what it changes; configuring stops when one no longer
# applies to the installed JUCE.

find_program(QUORVANE_PATCH_EXECUTABLE patch REQUIRED) # Debian's "patch", which build-essential pulls in

set(QUORVANE_VST3_WRAPPER ${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)
# Applied in this order.
set(QUORVANE_VST3_WRAPPER_PATCHES
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper-state-bounds.patch
    ${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper-view-size.patch)
set(QUORVANE_PATCHED_VST3_WRAPPER ${CMAKE_CURRENT_BINARY_DIR}/juce_patched/VST3/juce_VST3_Wrapper.cpp)
set(quorvane_patch_work ${CMAKE_CURRENT_BINARY_DIR}/juce_patched/work)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVANE_VST3_WRAPPER} ${QUORVANE_VST3_WRAPPER_PATCHES})

# The installed file has CR LF line ends; the patch is kept with plain ones so that it reads as text.
file(READ ${QUORVANE_VST3_WRAPPER} quorvane_wrapper_text)
string(REPLACE "\r\n" "\n" quorvane_wrapper_text "${quorvane_wrapper_text}")
file(REMOVE_RECURSE ${quorvane_patch_work})
file(WRITE ${quorvane_patch_work}/juce_VST3_Wrapper.cpp "${quorvane_wrapper_text}")

foreach(quorvane_patch ${QUORVANE_VST3_WRAPPER_PATCHES})
    execute_process(
        COMMAND ${QUORVANE_PATCH_EXECUTABLE} --batch --forward --fuzz=0 --no-backup-if-mismatch
                --input=${quorvane_patch} --reject-file=${quorvane_patch_work}/rejected.patch
                ${quorvane_patch_work}/juce_VST3_Wrapper.cpp
        RESULT_VARIABLE quorvane_patch_result
        OUTPUT_VARIABLE quorvane_patch_output
        ERROR_VARIABLE quorvane_patch_output)

    if(NOT quorvane_patch_result EQUAL 0)
        message(FATAL_ERROR "${quorvane_patch} does not apply to the VST3 wrapper of the "
                            "JUCE found (${JUCE_VERSION}, ${QUORVANE_VST3_WRAPPER}); the patch must be "
                            "made again for this JUCE.\n${quorvane_patch_output}")
    endif()
endforeach()

# Copied only when changed, so configuring again does not rebuild the wrapper.
get_filename_component(quorvane_patched_dir ${QUORVANE_PATCHED_VST3_WRAPPER} DIRECTORY)
file(MAKE_DIRECTORY ${quorvane_patched_dir})
file(COPY_FILE ${quorvane_patch_work}/juce_VST3_Wrapper.cpp ${QUORVANE_PATCHED_VST3_WRAPPER} ONLY_IF_DIFFERENT)

# JUCE hands the client's sources to the plug-in's VST3 target through this interface library; its
# juce_audio_plugin_client_VST3.cpp does nothing but include the wrapper, so the patched wrapper takes its place.
get_target_property(quorvane_vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FILTER quorvane_vst3_client_sources EXCLUDE REGEX "/juce_audio_plugin_client/juce_audio_plugin_client_VST3\\.cpp$")
get_target_property(quorvane_all_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)

if(quorvane_vst3_client_sources STREQUAL quorvane_all_client_sources)
    message(FATAL_ERROR "juce_audio_plugin_client_VST3 no longer lists juce_audio_plugin_client_VST3.cpp; "
                        "cmake/PatchedVst3Wrapper.cmake must find the new place of the VST3 wrapper.")
endif()

set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    ${quorvane_vst3_client_sources} ${QUORVANE_PATCHED_VST3_WRAPPER})

# The wrapper includes its helpers as "../utility/...", relative to its own folder; through this
# folder the copy finds the installed ones.
set_source_files_properties(${QUORVANE_PATCHED_VST3_WRAPPER} PROPERTIES
    INCLUDE_DIRECTORIES ${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3)
