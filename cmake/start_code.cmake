# The code that a command runs from the load to the exit (the load itself, discovery, the plug-in's start and
# teardown) would otherwise be spread over all of a deliverable's text, and each page that a process first touches
# costs a page fault, which maps at most 16 pages around it. With CVFC_START_CODE_FIRST each routine gets a section of
# its own, and cvfc_start_code_first places those that cmake/start_code/NAME.txt lists ahead of the rest of the text.
# scripts/start-code writes the lists from a profile of an optimised build; the test build.StartCode fails when what a
# command runs is no longer what they list. The lists hold the routines of this compiler's optimised build, and the
# layout is written for GNU ld, which is what the release preset links with.
# On for the optimised build, also in a build folder configured before the option existed.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(start_code_default ON)
else()
    set(start_code_default OFF)
endif()
option(CVFC_START_CODE_FIRST "Place what a command runs ahead of the rest of each deliverable's text"
    ${start_code_default})
if(CVFC_START_CODE_FIRST)
    # The libraries and the plug-in program are linked with flags of their own; each must reach GNU ld.
    foreach(kind SHARED EXE)
        separate_arguments(flags NATIVE_COMMAND "${CMAKE_${kind}_LINKER_FLAGS}")
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -Wl,--version OUTPUT_VARIABLE linker ERROR_QUIET)
        if(NOT linker MATCHES "(^|\n)GNU ld ")
            message(FATAL_ERROR "CVFC_START_CODE_FIRST needs the deliverables to be linked by GNU ld, which "
                "CMAKE_${kind}_LINKER_FLAGS (${CMAKE_${kind}_LINKER_FLAGS}) does not reach: link with GNU ld or "
                "configure with -DCVFC_START_CODE_FIRST=OFF")
        endif()
    endforeach()
    if(NOT CMAKE_LINKER)
        message(FATAL_ERROR "CVFC_START_CODE_FIRST needs GNU ld's own linker script, but no linker was found: "
            "install binutils (scripts/install-packages) or configure with -DCVFC_START_CODE_FIRST=OFF")
    endif()
    add_compile_options(-ffunction-sections)
endif()

# cvfc_start_code_first(TARGET): TARGET is linked by the linker's own script for its kind of output, changed in two
# places. The text begins with the listed routines (NAME is the target's file name without lib and .so) and, before
# them, the C runtime's routines that run at the load and the exit; and the routine that the loader calls at the exit
# comes right before the text instead of after it. The procedure linkage table, which every call to another library
# goes through, stays right before both, so the code that a command runs lies in as few pages as it fills.
function(cvfc_start_code_first target)
    if(NOT CVFC_START_CODE_FIRST)
        return()
    endif()
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    set(list ${PROJECT_SOURCE_DIR}/cmake/start_code/${name}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(STRINGS ${list} sections REGEX "^[^#]")
    list(JOIN sections "\n        " sections)

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(kind -pie)
    else()
        set(kind -shared)
    endif()
    execute_process(COMMAND ${CMAKE_LINKER} --verbose ${kind} OUTPUT_VARIABLE verbose COMMAND_ERROR_IS_FATAL ANY)
    if(NOT verbose MATCHES "\n=+\n(.*)\n=+\n")
        message(FATAL_ERROR "${CMAKE_LINKER} --verbose ${kind} shows no linker script")
    endif()
    set(script "${CMAKE_MATCH_1}")

    set(fini "  .fini           :\n  {\n    KEEP (*(SORT_NONE(.fini)))\n  }\n")
    set(text "  .text           :\n  {\n")
    set(start "    *crtbeginS.o(.text)\n    *(\n        ${sections}\n    )\n")
    foreach(part IN ITEMS fini text)
        string(FIND "${script}" "${${part}}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "The linker script of ${CMAKE_LINKER} has no .${part} as cmake/start_code.cmake expects")
        endif()
    endforeach()
    string(REPLACE "${fini}" "" script "${script}")
    string(REPLACE "${text}" "${fini}${text}${start}" script "${script}")

    set(path ${PROJECT_BINARY_DIR}/start_code/${name}.ld)
    file(CONFIGURE OUTPUT ${path} CONTENT "${script}\n" @ONLY)
    target_link_options(${target} PRIVATE LINKER:-T,${path})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${path})
endfunction()
