# Memory checks and the hardening suites that run whole programs.
#
# `cmake --build <dir> --target memcheck` runs tests/memcheck/run against this
# build tree: valgrind memcheck of myqx and of findtheinfo for every search
# type over a sample of the bundled database's word forms (FULL=1 for all).
# The hostile-input suite runs myqx and qx, so building it builds them.
if(TARGET test_hostile_input)
  foreach(program myqx qx-cli)
    if(TARGET ${program})
      add_dependencies(test_hostile_input ${program})
    endif()
  endforeach()
endif()

add_executable(qx_memcheck_driver "${CMAKE_CURRENT_LIST_DIR}/memcheck/driver.cpp")
target_include_directories(qx_memcheck_driver PRIVATE "${CMAKE_CURRENT_LIST_DIR}/support")
target_link_libraries(qx_memcheck_driver PRIVATE qx-internal)

add_custom_target(memcheck
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/memcheck/run" "${CMAKE_BINARY_DIR}"
  DEPENDS myqx myqx-memcheck qx_memcheck_driver
  USES_TERMINAL
  COMMENT "valgrind memcheck of myqx and of every search type")
if(TARGET dict)
  add_dependencies(memcheck dict)
endif()
