# What a release hands out: the .deb on Linux, the zip (and, from it, the installer) on Windows.
# Every artefact takes its version from project(VERSION).

set(CPACK_PACKAGE_NAME quorvix-load-editor)
set(CPACK_PACKAGE_VENDOR "Quorvix Load Editor developers")
set(CPACK_PACKAGE_CONTACT "Quorvix Load Editor developers <load-editor@quorvix.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the mission list (load.def) of the game")
# Debian wants the long description in lines of at most 80 characters; CPack does not wrap it.
set(CPACK_PACKAGE_DESCRIPTION
    "Opens a load.def, shows its missions as rows of a table, adds, modifies
and deletes them, and saves the list back byte for byte. Includes loaddef,
which shows, checks and converts load.def files to and from CSV and JSON.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    # The zip: one folder to unpack and run from, the runtime beside the programs (installed by
    # cmake/WindowsRuntime.cmake), and the texts a Windows user opens with Notepad.
    install(TARGETS quorvix-load-editor loaddef RUNTIME DESTINATION .)
    set(_texts ${CMAKE_BINARY_DIR}/texts)
    configure_file(data/windows/README.txt ${_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
    # The Polish one starts with UTF-8's byte order mark, kept by configure_file: without it,
    # Notepad before Windows 10 1903 reads the file in the ANSI code page and garbles its letters.
    configure_file(data/windows/CZYTAJ.txt ${_texts}/CZYTAJ.txt @ONLY NEWLINE_STYLE CRLF)
    file(READ ${PROJECT_SOURCE_DIR}/scripts/qtbase-mingw/debian-version LOADEDIT_QT_DEBIAN_VERSION)
    string(STRIP "${LOADEDIT_QT_DEBIAN_VERSION}" LOADEDIT_QT_DEBIAN_VERSION)
    # The exact source of the Qt the zip carries, handed out beside it: Debian may drop that
    # revision of its package, and a Windows user has no apt to fetch it with.
    set(LOADEDIT_QT_SOURCE_ARCHIVE ${PROJECT_NAME}-${PROJECT_VERSION}-windows-qt-source.tar)
    add_custom_target(qt_source
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-mingw.sh --source-archive
                ${CMAKE_BINARY_DIR}/${LOADEDIT_QT_SOURCE_ARCHIVE} ${CMAKE_BINARY_DIR}/qt-source
        BYPRODUCTS ${CMAKE_BINARY_DIR}/${LOADEDIT_QT_SOURCE_ARCHIVE}
        COMMENT "Making ${LOADEDIT_QT_SOURCE_ARCHIVE}"
        VERBATIM)
    configure_file(data/windows/SOURCE.txt.in ${_texts}/SOURCE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${_texts}/README.txt ${_texts}/CZYTAJ.txt ${_texts}/SOURCE.txt DESTINATION .)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
    install(DIRECTORY LICENSES/ DESTINATION LICENSES)
    # What the LGPL asks of a modified Qt: the changes themselves and how they were built.
    install(FILES scripts/qtbase-mingw/qtbase-6.4.2-no-wintab.patch
                  scripts/qtbase-mingw/qtbase-6.4.2-directwrite-needs-direct2d.patch
                  scripts/qtbase-mingw/configure-qtbase.sh
                  scripts/qtbase-mingw/debian-version
                  scripts/build-qt-mingw.sh cmake/toolchain-mingw64.cmake
            DESTINATION LICENSES/qtbase-source)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
    include(cmake/WindowsInstaller.cmake)
else()
    include(GNUInstallDirs)
    install(TARGETS quorvix-load-editor loaddef RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES data/example.quorvix.LoadEditor.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES data/icons/quorvix-load-editor.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES data/example.quorvix.LoadEditor.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # Man pages go out compressed, their heading naming this version, in English and in Polish
    # (data/pl/, found by man -L pl); Debian's changelog of the package is made from
    # CHANGELOG.md's entry for it.
    set(_pages)
    set(_pages_pl)
    foreach(_page loaddef quorvix-load-editor)
        foreach(_source data/${_page}.1 data/pl/${_page}.1)
            string(REGEX REPLACE "^data/(.*)\\.1$" "${CMAKE_BINARY_DIR}/man/\\1.1.gz" _out ${_source})
            add_custom_command(
                OUTPUT ${_out}
                COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${_source} -DOUT=${_out}
                        -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
                DEPENDS ${_source} cmake/ManPage.cmake
                VERBATIM)
        endforeach()
        list(APPEND _pages ${CMAKE_BINARY_DIR}/man/${_page}.1.gz)
        list(APPEND _pages_pl ${CMAKE_BINARY_DIR}/man/pl/${_page}.1.gz)
    endforeach()
    set(_changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
    add_custom_command(
        OUTPUT ${_changelog}
        COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${_changelog}
                -DVERSION=${PROJECT_VERSION} -DPACKAGE=${CPACK_PACKAGE_NAME}
                "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
                -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
        DEPENDS CHANGELOG.md cmake/DebianChangelog.cmake
        VERBATIM)
    add_custom_target(loadedit_docs ALL DEPENDS ${_pages} ${_pages_pl} ${_changelog})
    install(FILES ${_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${_pages_pl} DESTINATION ${CMAKE_INSTALL_MANDIR}/pl/man1)
    install(FILES data/debian/copyright ${_changelog}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvix.example/load-editor)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
endif()
include(CPack)
