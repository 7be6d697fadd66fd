# The installer beside the zip: `cmake --build . --target installer` stages what the zip holds and
# wraps it with NSIS (Debian's nsis package cross-builds it). The installer and its uninstaller
# take their file list from the same staging folder, so the uninstaller removes exactly what was
# installed.
find_program(LOADEDIT_MAKENSIS makensis)
set(LOADEDIT_INSTALLER ${CMAKE_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64-setup.exe)
if(LOADEDIT_MAKENSIS)
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSTAGE=${CMAKE_BINARY_DIR}/installer
                -DSCRIPT=${PROJECT_SOURCE_DIR}/data/windows/installer.nsi
                -DMAKENSIS=${LOADEDIT_MAKENSIS} -DOUT=${LOADEDIT_INSTALLER}
                -DVERSION=${PROJECT_VERSION} -DICON=${LOADEDIT_ICON}
                -P ${PROJECT_SOURCE_DIR}/cmake/MakeInstaller.cmake
        DEPENDS quorvix-load-editor loaddef loadedit_runtime loadedit_icon
        BYPRODUCTS ${LOADEDIT_INSTALLER}
        COMMENT "Making ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64-setup.exe"
        VERBATIM)
else()
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing: install Debian's nsis"
        COMMAND ${CMAKE_COMMAND} -E false)
endif()
