# Tests of the installed surface that are not GoogleTest suites: the
# interactive mode of qx through a pseudo-terminal (python3's pty), the
# manual pages and the bash completion, and (not under the sanitizers) the
# symbols libqx.so exports and the installed tree with its consumer
# projects (tests/consumer/run).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME QxPrompt.PseudoTerminal
           COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/qx_prompt_test.py"
                   $<TARGET_FILE:qx-cli> "${QX_BUILD_DICT_DIR}")
  set_tests_properties(QxPrompt.PseudoTerminal PROPERTIES TIMEOUT 120)
endif()

find_program(QX_MAN man)
if(QX_MAN)
  add_test(NAME Manuals.RenderAndCompletion
           COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/manual_test.sh" "${CMAKE_SOURCE_DIR}"
                   $<TARGET_FILE:qx-cli> "${QX_BUILD_DICT_DIR}")
endif()

# Not under the sanitizers: their runtime adds symbols of its own to
# libqx.so, and a consumer would have to link it.
if(NOT QX_SANITIZE)
  add_test(NAME SharedLibrary.ExportsOnlyThePublishedHeaders
           COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/exports_test.sh" $<TARGET_FILE:qx-shared>
                   "${CMAKE_SOURCE_DIR}/include" "${PROJECT_VERSION_MAJOR}")
  add_test(NAME InstalledTree.ConsumersAndPrograms
           COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/consumer/run" "${CMAKE_BINARY_DIR}")
  set_tests_properties(InstalledTree.ConsumersAndPrograms PROPERTIES TIMEOUT 300)
endif()
