# cmake -DSOURCE=DIR -DBINARY=DIR -P host_channel.cmake
# Configures the product against a channel library of the host's, and fails unless the device library links that
# library and nothing of the stand-in, the simulator, the sandbox or the tests is left to build.

# Outside the build folder, so that the link line names it by its whole path.
set(library ${BINARY}-channel/libvmkmgmt.so)
file(REMOVE_RECURSE ${BINARY})

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_BUILD_TYPE=Release
            -DCVFC_VMKMGMT_LIBRARY=${library}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(status)
    message(FATAL_ERROR "The build against ${library} cannot be configured:\n${errors}")
endif()

execute_process(COMMAND ninja -C ${BINARY} -t commands cvsdm OUTPUT_VARIABLE commands COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "[^\n]*-o [^ ]*libcvsdm-x86_64\\.so [^\n]*" link "${commands}")
if(NOT link MATCHES " ${library}( |$)")
    string(REGEX REPLACE ".*\\.o " "" libraries "${link}")
    message(FATAL_ERROR "The device library does not link ${library}, but: ${libraries}")
endif()

execute_process(COMMAND ninja -C ${BINARY} -t targets all OUTPUT_VARIABLE targets COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "${BINARY}/" "" targets "${targets}")
foreach(unwanted cvsim cvsandbox platform/vmkmgmt platform/sim tests/)
    string(REGEX MATCH "(^|\n)[^\n]*${unwanted}[^\n]*" target "${targets}")
    if(target)
        message(FATAL_ERROR "The build against ${library} still builds ${target}")
    endif()
endforeach()
