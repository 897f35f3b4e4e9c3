# Compiler settings and the few functions that all folders share.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(CVFC_OUTPUT_DIR ${PROJECT_BINARY_DIR} CACHE PATH "Where bin/ and lib/ are put")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CVFC_OUTPUT_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CVFC_OUTPUT_DIR}/lib)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

include_directories(${PROJECT_SOURCE_DIR})
# Tables name only the columns in which a row differs from the default, hence no missing-field-initializers.
add_compile_options(-Wall -Wextra -Wformat-security -Wno-missing-field-initializers -Werror -fstack-protector-strong)
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(LINKER:--as-needed LINKER:-z,relro)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 sees overlaps in std::string's own concatenation (GCC bug 105329), and uninitialised values in an empty
    # std::optional (GCC bug 80635).
    add_compile_options(-Wno-restrict $<$<CONFIG:Release>:-Wno-maybe-uninitialized>)
endif()

include(cmake/start_code.cmake)

set(CVFC_SANITIZERS "" CACHE STRING "The value of -fsanitize=, if any")
if(CVFC_SANITIZERS)
    add_compile_options(-fsanitize=${CVFC_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${CVFC_SANITIZERS})
endif()

# cvfc_sources(VARIABLE FOLDER...): every source file in and below the folders.
function(cvfc_sources variable)
    set(patterns)
    foreach(folder IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH folder NORMALIZE)
        cmake_path(APPEND folder *.cpp OUTPUT_VARIABLE pattern)
        list(APPEND patterns ${pattern})
    endforeach()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    if(NOT sources)
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
        set(sources ${PROJECT_BINARY_DIR}/empty.cpp)
    endif()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# cvfc_private_library(NAME): this folder as a static library that adds nothing to the exports of whoever links it.
function(cvfc_private_library name)
    cvfc_sources(sources .)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# cvfc_cxx_library_first(TARGET): the target names the C++ library before the libraries that it links (call it before
# linking them). The loader looks a symbol up in the libraries in the order in which they are named, and nearly all of
# its lookups at start are the C++ library's own, which would otherwise search our libraries in vain first.
function(cvfc_cxx_library_first target)
    target_link_libraries(${target} PRIVATE stdc++)
endfunction()

# cvfc_exports(TARGET): the target exports what this folder's exports.map lists, and nothing else.
function(cvfc_exports target)
    set(map ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
    target_link_options(${target} PRIVATE LINKER:--version-script=${map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
