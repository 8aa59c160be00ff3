# The float32 reference of the cloth step (tools/cloth/cloth_reference.py):
# the particle positions of two chains over 60 frames (GW_CLOTH_REF), written
# with the numpy interpreter that the model tests found.
if(TARGET render_tests)
  set(cloth_ref ${CMAKE_CURRENT_BINARY_DIR}/render/cloth/cloth_reference.txt)
  add_custom_command(OUTPUT ${cloth_ref}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/render/cloth
    COMMAND ${model_numpy_python} ${PROJECT_SOURCE_DIR}/tools/cloth/cloth_reference.py ${cloth_ref}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/cloth/cloth_reference.py
    COMMENT "float32 reference of the cloth step")
  add_custom_target(render_cloth_reference DEPENDS ${cloth_ref})
  add_dependencies(render_tests render_cloth_reference)
  target_compile_definitions(render_tests PRIVATE GW_CLOTH_REF="${cloth_ref}")
endif()
