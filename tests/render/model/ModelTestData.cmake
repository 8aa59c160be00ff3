# Test data of the model tests, included from tests/CMakeLists.txt: the test
# character's library (with the font kit the menu models' words come from
# and the art library of its shapes),
# and the motion list that make_motion_list.py writes
# from the file layout alone with its decoded keys beside it
# (GW_PY_MODEL_LMT, GW_PY_MODEL_LMT_KEYS).
if(TARGET render_tests)
  target_link_libraries(render_tests PRIVATE gw_tool_model gw_tool_font gw_tool_art gw_effectkit)
endif()
if(TARGET render_tests)
  set(model_py_lmt ${CMAKE_CURRENT_BINARY_DIR}/render/model/independent.lmt)
  set(model_py_lmt_keys ${CMAKE_CURRENT_BINARY_DIR}/render/model/independent_lmt.txt)
  add_custom_command(OUTPUT ${model_py_lmt} ${model_py_lmt_keys}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/render/model
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/render/model/make_motion_list.py
            ${model_py_lmt} ${model_py_lmt_keys}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/render/model/make_motion_list.py
    COMMENT "independent motion list of the model tests")
  add_custom_target(render_model_motion_list DEPENDS ${model_py_lmt} ${model_py_lmt_keys})
  add_dependencies(render_tests render_model_motion_list)
  target_compile_definitions(render_tests PRIVATE GW_PY_MODEL_LMT="${model_py_lmt}"
                                                  GW_PY_MODEL_LMT_KEYS="${model_py_lmt_keys}")
endif()
# The numpy reference of motion evaluation: motion_reference.py decodes the
# list above and writes the expected poses and joint matrices
# (GW_MOTION_REF). It needs an interpreter with numpy: the one found for
# the other scripts, else the system's (scripts/deps.sh installs numpy there).
if(TARGET render_tests)
  set(model_numpy_python "")
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    if(NOT model_numpy_python)
      execute_process(COMMAND ${candidate} -c "import numpy" RESULT_VARIABLE numpy_missing OUTPUT_QUIET ERROR_QUIET)
      if(numpy_missing EQUAL 0)
        set(model_numpy_python ${candidate})
      endif()
    endif()
  endforeach()
  if(NOT model_numpy_python)
    message(FATAL_ERROR "the model tests need python3-numpy (scripts/deps.sh)")
  endif()
  set(model_motion_ref ${CMAKE_CURRENT_BINARY_DIR}/render/model/motion_reference.txt)
  add_custom_command(OUTPUT ${model_motion_ref}
    COMMAND ${model_numpy_python} ${CMAKE_CURRENT_SOURCE_DIR}/render/model/motion_reference.py
            ${model_py_lmt} ${model_motion_ref}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/render/model/motion_reference.py ${model_py_lmt}
    COMMENT "numpy reference of motion evaluation")
  add_custom_target(render_model_motion_reference DEPENDS ${model_motion_ref})
  add_dependencies(render_tests render_model_motion_reference)
  target_compile_definitions(render_tests PRIVATE GW_MOTION_REF="${model_motion_ref}")
endif()
