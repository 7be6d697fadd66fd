# The Windows edition runs from one folder: the programs, the Qt and MinGW-w64 DLLs they load, and
# Qt's plugins below it, as windeployqt would lay them out. The build's bin/ folder gets the same
# layout, so that the tests run under Wine as a user's copy does; the zip installs it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

if(QT6_INSTALL_PREFIX)
    set(_qt_prefix "${QT6_INSTALL_PREFIX}")
else()
    get_filename_component(_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
endif()

set(_runtime_dlls)
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_path}")
        message(FATAL_ERROR "The compiler does not know where ${_dll} is")
    endif()
    list(APPEND _runtime_dlls "${_path}")
endforeach()
foreach(_module Core Gui Widgets)
    list(APPEND _runtime_dlls "${_qt_prefix}/bin/Qt6${_module}.dll")
endforeach()

# Copied when the build runs, not when it is configured, so that a changed or rebuilt Qt reaches
# bin/ and the zip without a fresh configure.
set(_stage ${CMAKE_BINARY_DIR}/bin)
set(_staged)
# Debian's libstdc++-6.dll carries 20 MB of debug information; the copies are stripped.
foreach(_file IN LISTS _runtime_dlls)
    get_filename_component(_name "${_file}" NAME)
    add_custom_command(OUTPUT ${_stage}/${_name}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_stage}
                       COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${_stage}/${_name} ${_file}
                       DEPENDS ${_file} VERBATIM)
    list(APPEND _staged ${_stage}/${_name})
    install(FILES ${_stage}/${_name} DESTINATION .)
endforeach()
function(loadedit_stage_copy source destination)
    get_filename_component(_folder ${_stage}/${destination} DIRECTORY)
    add_custom_command(OUTPUT ${_stage}/${destination}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${_stage}/${destination}
                       DEPENDS ${source} VERBATIM)
    set(_staged ${_staged} ${_stage}/${destination} PARENT_SCOPE)
endfunction()
foreach(_plugin platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll)
    get_filename_component(_folder "${_plugin}" DIRECTORY)
    loadedit_stage_copy(${_qt_prefix}/plugins/${_plugin} ${_plugin})
    install(FILES ${_stage}/${_plugin} DESTINATION ${_folder})
endforeach()
# Qt's own dialogs speak Polish with the interface through Qt's catalogue, which this Qt lacks;
# Debian's (qt6-translations-l10n, the same Qt version) serves, a .qm being the same everywhere.
# Beside the programs, as windeployqt lays it out, Qt finds it under translations/.
set(_qm /usr/share/qt6/translations/qtbase_pl.qm)
if(NOT EXISTS ${_qm})
    message(FATAL_ERROR "${_qm} is missing: install qt6-translations-l10n")
endif()
loadedit_stage_copy(${_qm} translations/qtbase_pl.qm)
install(FILES ${_stage}/translations/qtbase_pl.qm DESTINATION translations)
# The tests draw offscreen and link Qt Test; neither ships.
if(LOADEDIT_TESTS)
    loadedit_stage_copy(${_qt_prefix}/plugins/platforms/qoffscreen.dll platforms/qoffscreen.dll)
    loadedit_stage_copy(${_qt_prefix}/bin/Qt6Test.dll Qt6Test.dll)
endif()
add_custom_target(loadedit_runtime ALL DEPENDS ${_staged})

# The icon of Explorer and of the windows (Qt for Windows takes IDI_ICON1), drawn from the SVG the
# Linux build installs. This Qt has no SVG plugin to draw it at run time.
find_program(LOADEDIT_RSVG rsvg-convert REQUIRED)
find_program(LOADEDIT_MAGICK convert REQUIRED)
set(LOADEDIT_ICON ${CMAKE_BINARY_DIR}/quorvix-load-editor.ico)
set(_svg ${PROJECT_SOURCE_DIR}/data/icons/quorvix-load-editor.svg)
set(_pngs)
foreach(_size 16 24 32 48 64 256)
    list(APPEND _pngs ${CMAKE_BINARY_DIR}/icon/${_size}.png)
endforeach()
add_custom_command(
    OUTPUT ${LOADEDIT_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND ${LOADEDIT_RSVG} -w 16 -h 16 ${_svg} -o ${CMAKE_BINARY_DIR}/icon/16.png
    COMMAND ${LOADEDIT_RSVG} -w 24 -h 24 ${_svg} -o ${CMAKE_BINARY_DIR}/icon/24.png
    COMMAND ${LOADEDIT_RSVG} -w 32 -h 32 ${_svg} -o ${CMAKE_BINARY_DIR}/icon/32.png
    COMMAND ${LOADEDIT_RSVG} -w 48 -h 48 ${_svg} -o ${CMAKE_BINARY_DIR}/icon/48.png
    COMMAND ${LOADEDIT_RSVG} -w 64 -h 64 ${_svg} -o ${CMAKE_BINARY_DIR}/icon/64.png
    COMMAND ${LOADEDIT_RSVG} -w 256 -h 256 ${_svg} -o ${CMAKE_BINARY_DIR}/icon/256.png
    COMMAND ${LOADEDIT_MAGICK} ${_pngs} ${LOADEDIT_ICON}
    DEPENDS ${_svg}
    VERBATIM)
add_custom_target(loadedit_icon DEPENDS ${LOADEDIT_ICON})

# Both programs carry the icon, version information that names them, and a manifest: the execution
# level of the invoking user, version 6 of the common controls, paths past MAX_PATH where the
# system allows them, and Windows 10 and 11 as the systems they run on.
enable_language(RC)
function(loadedit_windows_resources target)
    set(LOADEDIT_MANIFEST_NAME ${target})
    if(target STREQUAL "quorvix-load-editor")
        set(LOADEDIT_FILE_DESCRIPTION "Quorvix Load Editor")
    else()
        set(LOADEDIT_FILE_DESCRIPTION ${target})
    endif()
    set(LOADEDIT_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/app.manifest.in ${LOADEDIT_MANIFEST_FILE} @ONLY)
    set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/app.rc.in ${_rc} @ONLY)
    set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS
                                "${LOADEDIT_ICON};${LOADEDIT_MANIFEST_FILE}")
    target_sources(${target} PRIVATE ${_rc})
    add_dependencies(${target} loadedit_icon)
endfunction()
