# Manual pages (man/*.1, man/*.3) and the shell completion of qx
# (completions/), installed where man and the shells look for them.
file(GLOB QX_MAN1 CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/*.1")
file(GLOB QX_MAN3 CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/man/*.3")
install(FILES ${QX_MAN1} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES ${QX_MAN3} DESTINATION "${CMAKE_INSTALL_MANDIR}/man3")
if(EXISTS "${PROJECT_SOURCE_DIR}/completions/qx.bash")
  install(FILES "${PROJECT_SOURCE_DIR}/completions/qx.bash"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME qx)
endif()
if(EXISTS "${PROJECT_SOURCE_DIR}/completions/_qx")
  install(FILES "${PROJECT_SOURCE_DIR}/completions/_qx"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/site-functions")
endif()
