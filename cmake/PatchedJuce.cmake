# Debian's JUCE 7.0.5 is not ours to edit, so where it must behave otherwise the build compiles a
# patched copy of a module file, made here in the build tree, in place of the installed one. Each
# patch says what it changes and why; configuring stops when one no longer applies to the
# installed JUCE.
#
# - The VST3 client trusts the sizes, offsets and counts inside a saved state, so a truncated,
#   damaged or crafted project can make it read outside the state and take the host down before
#   our own reader is reached; and while the editor resizes itself it reports the wanted size as
#   the current one, so hosts that follow the VST3 resize sequence never resize the window.
# - On X11, a view embedded in a host that keeps the X focus on its own window gets no keyboard
#   focus, and an X error about a window the host destroyed reaches the host's handler, which
#   ends the host.

find_program(QUORVANE_PATCH_EXECUTABLE patch REQUIRED) # Debian's "patch", which build-essential pulls in

# quorvane_patch_juce_module(<module> FILES <paths in the module> PATCHES <patch files, in order>)
# Writes the patched files to ${CMAKE_CURRENT_BINARY_DIR}/juce_patched/<module>/<path>. The patches
# name their files relative to the module's folder (a/<path>, b/<path>).
function(quorvane_patch_juce_module module)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES;PATCHES")

    set(work ${CMAKE_CURRENT_BINARY_DIR}/juce_patched/work/${module})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/juce_patched/${module})
    file(REMOVE_RECURSE ${work})

    foreach(path ${arg_FILES})
        set(installed ${JUCE_MODULES_DIR}/${module}/${path})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${installed})

        # The installed files have CR LF line ends; the patches are kept with plain ones so that
        # they read as text.
        file(READ ${installed} text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE ${work}/${path} "${text}")
    endforeach()

    foreach(patch ${arg_PATCHES})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch})
        execute_process(
            COMMAND ${QUORVANE_PATCH_EXECUTABLE} --batch --forward --fuzz=0 --no-backup-if-mismatch -p1
                    --directory=${work} --input=${patch} --reject-file=${work}/rejected.patch
            RESULT_VARIABLE result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)

        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${patch} does not apply to ${module} of the JUCE found (${JUCE_VERSION}, "
                                "${JUCE_MODULES_DIR}); the patch must be made again for this JUCE.\n${patch_output}")
        endif()
    endforeach()

    # Copied only when changed, so configuring again does not rebuild the module.
    foreach(path ${arg_FILES})
        get_filename_component(folder ${output}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY_FILE ${work}/${path} ${output}/${path} ONLY_IF_DIFFERENT)
    endforeach()
endfunction()

# quorvane_use_patched_juce_source(<interface target> <installed source> <patched source> <include folder>)
# JUCE hands a module's sources to the targets that use it through the module's interface library;
# the patched copy takes the installed file's place there. Quoted includes that the copy's folder
# lacks are found in <include folder>, the installed file's own.
function(quorvane_use_patched_juce_source target installed patched include_folder)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources ${installed} at)

    if(at EQUAL -1)
        message(FATAL_ERROR "${target} no longer lists ${installed}; cmake/PatchedJuce.cmake must find "
                            "the new place of the file it patches.")
    endif()

    list(REMOVE_AT sources ${at})
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources} ${patched})
    set_source_files_properties(${patched} PROPERTIES INCLUDE_DIRECTORIES ${include_folder})
endfunction()

set(quorvane_patches ${CMAKE_CURRENT_LIST_DIR}/patches)
set(quorvane_patched ${CMAKE_CURRENT_BINARY_DIR}/juce_patched)

# The VST3 client. Its juce_audio_plugin_client_VST3.cpp does nothing but include the wrapper, so the
# patched wrapper takes that file's place.
quorvane_patch_juce_module(juce_audio_plugin_client
    FILES VST3/juce_VST3_Wrapper.cpp
    PATCHES ${quorvane_patches}/juce_VST3_Wrapper-state-bounds.patch
            ${quorvane_patches}/juce_VST3_Wrapper-view-size.patch)
quorvane_use_patched_juce_source(juce_audio_plugin_client_VST3
    ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    ${quorvane_patched}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    ${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3)

# The X11 windowing of juce_gui_basics. The module's one source file includes the native files by
# paths relative to its folder, so an unchanged copy of it sits beside the patched native files and
# finds them first; every other file it includes comes from the installed module.
quorvane_patch_juce_module(juce_gui_basics
    FILES juce_gui_basics.cpp
          native/juce_linux_Windowing.cpp
          native/x11/juce_linux_XWindowSystem.cpp
    PATCHES ${quorvane_patches}/juce_gui_basics-embedded-focus.patch
            ${quorvane_patches}/juce_gui_basics-vanished-windows.patch)
quorvane_use_patched_juce_source(juce_gui_basics
    ${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp
    ${quorvane_patched}/juce_gui_basics/juce_gui_basics.cpp
    ${JUCE_MODULES_DIR}/juce_gui_basics)
