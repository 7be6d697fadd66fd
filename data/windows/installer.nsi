; The per-user installer of the Windows edition. cmake/MakeInstaller.cmake defines VERSION,
; VERSION_QUAD, FILES (the staged folder the zip is made of), UNINSTALL_FILES (the matching
; removals), ICON and OUTFILE.
; A 64-bit installer for 64-bit programs; 32-bit Windows refuses it before it starts.
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS Win10
; Into the user's own programs folder: no administrator, no elevation prompt.
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define APP "Quorvix Load Editor"
!define EXE "quorvix-load-editor.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvixLoadEditor"
!define PROGID "Quorvix.LoadEditor.def"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "FileDescription" "${APP} setup"
VIAddVersionKey "CompanyName" "Quorvix Load Editor developers"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Quorvix Load Editor developers. MIT licence."

!include MUI2.nsh
!include WinVer.nsh
!include x64.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer and the uninstaller start in the first of these that matches the user's interface
; language, else in the first one: no question asked. The Modern UI's own texts come with each;
; ours follow.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Polish"

LangString needsWindows10 ${LANG_ENGLISH} "${APP} needs 64-bit Windows 10 or 11.$\r$\n$\r$\nThis computer runs an older or 32-bit Windows, so nothing was installed."
LangString needsWindows10 ${LANG_POLISH} "${APP} wymaga 64-bitowego systemu Windows 10 lub 11.$\r$\n$\r$\nNa tym komputerze działa starszy lub 32-bitowy Windows, więc niczego nie zainstalowano."
LangString shortcutDescription ${LANG_ENGLISH} "Edit the mission list (load.def) of the game"
LangString shortcutDescription ${LANG_POLISH} "Edycja listy misji gry (load.def)"
LangString fileType ${LANG_ENGLISH} "load.def mission list"
LangString fileType ${LANG_POLISH} "Lista misji load.def"
; $0 holds the names of the running programs, one a line.
LangString programsRunning ${LANG_ENGLISH} "These programs from $INSTDIR are running:$\r$\n$\r$\n$0$\r$\nClose them, then choose Retry. Cancel stops the installation and changes nothing."
LangString programsRunning ${LANG_POLISH} "Z folderu $INSTDIR działają programy:$\r$\n$\r$\n$0$\r$\nZamknij je i wybierz Ponów próbę. Anuluj przerywa instalację i niczego nie zmienia."
LangString un.programsRunning ${LANG_ENGLISH} "These programs from $INSTDIR are running:$\r$\n$\r$\n$0$\r$\nClose them, then choose Retry. Cancel stops the uninstall and removes nothing."
LangString un.programsRunning ${LANG_POLISH} "Z folderu $INSTDIR działają programy:$\r$\n$\r$\n$0$\r$\nZamknij je i wybierz Ponów próbę. Anuluj przerywa odinstalowanie i niczego nie usuwa."

; Windows keeps a running program's exe and the DLLs it loaded: deleting them fails, and an
; uninstall would take the shortcut and the uninstall key and leave the files behind, where
; Installed apps can no longer reach them. A running exe cannot be opened for writing, which
; finds it without listing processes. Silently, the answer is Cancel: the run fails (exit code 2)
; and nothing is touched.
!macro RUNNING_PROGRAM NAME
    ${If} ${FileExists} "$INSTDIR\${NAME}"
        ClearErrors
        FileOpen $1 "$INSTDIR\${NAME}" a
        ${If} ${Errors}
            StrCpy $0 "$0${NAME}$\r$\n"
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
!macroend
!macro CLOSE_PROGRAMS UN
Function ${UN}closePrograms
    ${Do}
        StrCpy $0 ""
        !insertmacro RUNNING_PROGRAM "${EXE}"
        !insertmacro RUNNING_PROGRAM "loaddef.exe"
        ${If} $0 == ""
            Return
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${UN}programsRunning)" /SD IDCANCEL IDCANCEL`
            Abort
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
!insertmacro CLOSE_PROGRAMS ""
!insertmacro CLOSE_PROGRAMS "un."

; Qt 6 imports API sets that only Windows 10 and later have: on an older system the programs would
; stop with a missing-DLL error, so nothing is installed there.
Function .onInit
    SetShellVarContext current
    ${IfNot} ${AtLeastWin10}
    ${OrIfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "$(needsWindows10)" /SD IDOK
        SetErrorLevel 3
        Abort
    ${EndIf}
FunctionEnd

Section
    Call closePrograms
    SetOutPath "$INSTDIR"
    File /r "${FILES}/*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 \
        SW_SHOWNORMAL "" "$(shortcutDescription)"

    ; Windows' "Installed apps" for this user.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorvix Load Editor developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

    ; "Open with" offers the editor for .def files, but .def stays with whatever opens it now:
    ; other programs use the extension too, so neither the extension's default nor the user's
    ; choice is touched.
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "$(fileType)"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    WriteRegStr HKCU "Software\Classes\.def\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\Applications\${EXE}" "FriendlyAppName" "${APP}"
    WriteRegStr HKCU "Software\Classes\Applications\${EXE}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    WriteRegStr HKCU "Software\Classes\Applications\${EXE}\SupportedTypes" ".def" ""
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Call un.closePrograms
    ; Exactly the files the installer wrote; anything the user put in the folder stays.
    !include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APP}.lnk"

    DeleteRegKey HKCU "Software\Classes\Applications\${EXE}"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.def\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.def\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.def"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
