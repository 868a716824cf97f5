# The layering rule, checked two ways (run with cmake -P):
#
#   -DMODE=scan -DROOT=<source tree>
#       every #include of our folders names only the folder itself or a layer below it, none goes
#       through "..", the layers below the editor include no JUCE module that draws, and no part
#       of the editor includes the editor class (parts reach it through narrow interfaces);
#   -DMODE=probe -DCXX=<compiler> -DINCLUDES=<a layer's include path, joined by |> -DHEADER=<a header above it>
#       a file of that layer that includes the header does not compile, for want of the header.

cmake_minimum_required(VERSION 3.22)

if(MODE STREQUAL "scan")
    # What each folder may include, besides itself.
    set(below_engine "")
    set(below_analysis "engine")
    set(below_plugin "analysis;engine")
    set(below_presets "plugin;analysis;engine")
    set(below_style "")
    set(below_editor "presets;plugin;analysis;engine;style")
    set(below_entry "editor;presets;plugin;analysis;engine;style")
    # JUCE modules that draw or show windows, which only the style and the editor may use.
    set(drawing_modules "juce_graphics;juce_gui_basics;juce_gui_extra;juce_opengl")
    set(problems "")

    foreach(folder engine analysis plugin presets style editor entry)
        file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
        foreach(file ${files})
            file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
            file(RELATIVE_PATH shown "${ROOT}" "${file}")
            foreach(line ${lines})
                if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
                    set(target "${CMAKE_MATCH_1}")
                    if(target MATCHES "\\.\\.")
                        string(APPEND problems "${shown}: \"${target}\" reaches out through ..\n")
                    elseif(target MATCHES "^([^/]+)/")
                        set(reached "${CMAKE_MATCH_1}")
                        if(NOT reached STREQUAL folder AND NOT reached IN_LIST below_${folder})
                            string(APPEND problems "${shown}: includes ${target}, a layer it may not see\n")
                        endif()
                        get_filename_component(name "${file}" NAME)
                        if(target STREQUAL "editor/LucentWeaverEditor.h" AND folder STREQUAL "editor"
                           AND NOT name MATCHES "^(LucentWeaverEditor.*\\.(h|cpp)|EditorTestAccess\\.h)$")
                            string(APPEND problems "${shown}: a part of the editor includes the editor class\n")
                        endif()
                    endif()
                elseif(line MATCHES "#[ \t]*include[ \t]*<([a-z_]+)/" AND folder MATCHES "^(engine|analysis|plugin|presets)$")
                    if(CMAKE_MATCH_1 IN_LIST drawing_modules)
                        string(APPEND problems "${shown}: includes the drawing module ${CMAKE_MATCH_1}\n")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()

    if(problems)
        message(FATAL_ERROR "Layering broken:\n${problems}")
    endif()
    message(STATUS "Every include looks down")
elseif(MODE STREQUAL "probe")
    set(probe "${CMAKE_CURRENT_BINARY_DIR}/layer-probe-${PROBE_NAME}.cpp")
    file(WRITE "${probe}" "#include \"${HEADER}\"\n")
    string(REPLACE "|" ";" includes "${INCLUDES}")
    set(flags "")
    foreach(dir ${includes})
        list(APPEND flags "-I${dir}")
    endforeach()
    execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only ${flags} "${probe}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    file(REMOVE "${probe}")
    if(result EQUAL 0)
        message(FATAL_ERROR "${HEADER} compiled from a layer below it")
    endif()
    if(NOT errors MATCHES "No such file or directory")
        message(FATAL_ERROR "the probe failed, but not for want of ${HEADER}:\n${errors}")
    endif()
    message(STATUS "${HEADER} is out of reach, as it should be")
else()
    message(FATAL_ERROR "MODE must be scan or probe")
endif()
