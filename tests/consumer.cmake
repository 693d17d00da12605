# The installed tree and its consumers (tests/consumer/run): installs this
# build into a temporary prefix and builds projects against it.
add_test(NAME InstalledTree.ConsumersAndPrograms
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/consumer/run" "${CMAKE_BINARY_DIR}")
set_tests_properties(InstalledTree.ConsumersAndPrograms PROPERTIES TIMEOUT 300)
