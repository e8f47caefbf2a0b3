# The committed scenes are what their tools write: regenerates both into a
# fresh folder and compares them byte for byte, so a tool and its scene can
# never drift apart. Run by ctest (scenes_match_their_tools) with
# -DSRC=<source tree> -DOUT=<scratch folder>.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(pair "make_gameplay_scene.py;GamePlay.json" "make_gui_scene.py;GUI.json")
  list(GET pair 0 tool)
  list(GET pair 1 scene)
  execute_process(COMMAND python3 ${SRC}/tools/${tool} ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/${tool} failed: ${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${scene} ${SRC}/assets/scenes/${scene}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "assets/scenes/${scene} is not what tools/${tool} writes: run the tool and commit both")
  endif()
endforeach()
