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

# Debian's libstdc++-6.dll carries 20 MB of debug information; the copies are stripped.
set(_stage ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${_stage}/platforms ${_stage}/styles ${_stage}/imageformats)
foreach(_file IN LISTS _runtime_dlls)
    get_filename_component(_name "${_file}" NAME)
    if("${_file}" IS_NEWER_THAN "${_stage}/${_name}")
        execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${_stage}/${_name} ${_file}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    install(FILES ${_stage}/${_name} DESTINATION .)
endforeach()
foreach(_plugin platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll)
    get_filename_component(_folder "${_plugin}" DIRECTORY)
    file(COPY ${_qt_prefix}/plugins/${_plugin} DESTINATION ${_stage}/${_folder})
    install(FILES ${_stage}/${_plugin} DESTINATION ${_folder})
endforeach()
# The tests draw offscreen and link Qt Test; neither ships.
file(COPY ${_qt_prefix}/plugins/platforms/qoffscreen.dll DESTINATION ${_stage}/platforms)
file(COPY ${_qt_prefix}/bin/Qt6Test.dll DESTINATION ${_stage})

# Both programs carry a manifest: the execution level of the invoking user, version 6 of the
# common controls, and paths past MAX_PATH where the system allows them.
enable_language(RC)
function(loadedit_windows_manifest target)
    set(LOADEDIT_MANIFEST_NAME ${target})
    set(LOADEDIT_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/app.manifest.in ${LOADEDIT_MANIFEST_FILE} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/data/windows/app.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
