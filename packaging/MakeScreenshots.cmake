# Plays the game headless for the screenshots of the AppStream metadata.
#   cmake -DGAME=path/to/sudsworth -DSCRIPTS=packaging/screenshots -DOUT=dir -P MakeScreenshots.cmake
# Each script is one run; a run may start at a screen (the `skip` of its entry below).
file(MAKE_DIRECTORY ${OUT})
foreach(run "title" "foam;4" "finale;13")
    list(GET run 0 name)
    set(skip)
    list(LENGTH run parts)
    if(parts GREATER 1)
        list(GET run 1 step)
        set(skip --skip-to ${step})
    endif()
    execute_process(COMMAND ${GAME} --headless --script ${SCRIPTS}/${name}.txt --screenshot-dir ${OUT}
                            --data-dir ${OUT}/player --log ${OUT}/${name}.log ${skip}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the ${name} run failed (${status}); see ${OUT}/${name}.log")
    endif()
endforeach()
file(REMOVE_RECURSE ${OUT}/player)
message(STATUS "Screenshots in ${OUT}")
