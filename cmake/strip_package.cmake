# Run by cpack on the staged files before each package is made: strips the programs and the
# static library as dh_strip does (no debug symbols, no .comment or .note sections; archives
# with no timestamps), so that the packages hold lean, reproducible files.
find_program(AGI_STRIP NAMES strip REQUIRED)
file(GLOB_RECURSE agi_staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS agi_staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    if(file MATCHES "\\.a$")
        execute_process(COMMAND ${AGI_STRIP} --strip-debug --remove-section=.comment
                                --remove-section=.note --enable-deterministic-archives "${file}"
                        COMMAND_ERROR_IS_FATAL ANY)
    elseif(file MATCHES "/bin/[^/]+$")
        execute_process(COMMAND ${AGI_STRIP} --remove-section=.comment --remove-section=.note
                                "${file}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
