# The Windows installer, made by NSIS from quirebind.exe:
# quirebind-<version>-win64.exe beside the program.
find_program(QB_MAKENSIS makensis)
if(QB_MAKENSIS)
  set(QB_INSTALLER ${CMAKE_BINARY_DIR}/quirebind-${PROJECT_VERSION}-win64.exe)
  add_custom_command(OUTPUT ${QB_INSTALLER}
    COMMAND ${QB_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DEXE=$<TARGET_FILE:quirebind>
            -DICON=${CMAKE_SOURCE_DIR}/share/quirebind.ico -DLICENCE=${CMAKE_SOURCE_DIR}/LICENSE
            "-DPUBLISHER=${QB_AUTHORS}" "-DCOPYRIGHT=${QB_COPYRIGHT_NOTICE}" -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
            -DOUTFILE=${QB_INSTALLER} ${CMAKE_SOURCE_DIR}/share/quirebind.nsi
    DEPENDS quirebind ${CMAKE_SOURCE_DIR}/share/quirebind.nsi ${CMAKE_SOURCE_DIR}/share/quirebind.ico
            ${CMAKE_SOURCE_DIR}/LICENSE
    VERBATIM)
  add_custom_target(installer ALL DEPENDS ${QB_INSTALLER})
endif()
