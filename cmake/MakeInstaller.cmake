# cmake -DBUILD=dir -DSTAGE=dir -DSCRIPT=installer.nsi -DMAKENSIS=makensis -DOUT=setup.exe
#       -DVERSION=x.y.z -DICON=app.ico -P MakeInstaller.cmake
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${STAGE}/files"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Windows paths, relative to the install folder; folders deepest first, for removal.
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${STAGE}/files" "${STAGE}/files/*")
file(GLOB_RECURSE _all LIST_DIRECTORIES true RELATIVE "${STAGE}/files" "${STAGE}/files/*")
set(_folders)
foreach(_entry IN LISTS _all)
    if(IS_DIRECTORY "${STAGE}/files/${_entry}")
        list(APPEND _folders "${_entry}")
    endif()
endforeach()
list(SORT _files)
list(SORT _folders ORDER DESCENDING)

set(_remove "")
foreach(_file IN LISTS _files)
    string(REPLACE "/" "\\" _file "${_file}")
    string(APPEND _remove "  Delete \"$INSTDIR\\${_file}\"\n")
endforeach()
foreach(_folder IN LISTS _folders)
    string(REPLACE "/" "\\" _folder "${_folder}")
    string(APPEND _remove "  RMDir \"$INSTDIR\\${_folder}\"\n")
endforeach()
file(WRITE "${STAGE}/uninstall-files.nsh" "${_remove}")

string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ "${VERSION}")
execute_process(
    COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8 "-DVERSION=${VERSION}"
            "-DVERSION_QUAD=${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.0"
            "-DFILES=${STAGE}/files" "-DUNINSTALL_FILES=${STAGE}/uninstall-files.nsh"
            "-DICON=${ICON}" "-DOUTFILE=${OUT}" "${SCRIPT}"
    COMMAND_ERROR_IS_FATAL ANY)
