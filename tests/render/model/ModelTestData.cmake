# Test data of the model tests, included from tests/CMakeLists.txt: the test
# character's library, and the motion list that make_motion_list.py writes
# from the file layout alone with its decoded keys beside it
# (GW_PY_MODEL_LMT, GW_PY_MODEL_LMT_KEYS).
if(TARGET render_tests)
  target_link_libraries(render_tests PRIVATE gw_tool_model)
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
