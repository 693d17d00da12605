# The installed CMake package (find_package(Quorvex): targets Quorvex::qx,
# static, and Quorvex::qx_shared) and the pkg-config file qx.pc. Both are
# relocatable: they name their directories relative to where they lie.
include(CMakePackageConfigHelpers)

set(QX_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Quorvex")
install(EXPORT QuorvexTargets NAMESPACE Quorvex:: DESTINATION "${QX_CMAKE_DIR}")
configure_package_config_file(
  "${CMAKE_CURRENT_LIST_DIR}/QuorvexConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/QuorvexConfig.cmake"
  INSTALL_DESTINATION "${QX_CMAKE_DIR}")
write_basic_package_version_file(
  "${CMAKE_BINARY_DIR}/QuorvexConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/QuorvexConfig.cmake"
              "${CMAKE_BINARY_DIR}/QuorvexConfigVersion.cmake"
        DESTINATION "${QX_CMAKE_DIR}")

# pkg-config: ${pcfiledir} makes the prefix follow the file. Libs.private
# holds what a program linking libqx.a (pkg-config --static) must add.
file(RELATIVE_PATH QX_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" QX_PC_TO_PREFIX "${QX_PC_TO_PREFIX}")
set(QX_PC_PRIVATE_LIBS "-lstdc++ -lm")
if(CMAKE_DL_LIBS)
  string(APPEND QX_PC_PRIVATE_LIBS " -l${CMAKE_DL_LIBS}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/qx.pc.in" "${CMAKE_BINARY_DIR}/qx.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/qx.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
