; The Windows installer of Quorvel. scripts/package builds it with makensis:
;   makensis -DVERSION=1.0 -DFILES=<the zip's files> -DICON=<.ico> -DOUTFILE=<setup.exe> quorvel.nsi
; Per user and without administrator rights by default: the program goes to
; %LOCALAPPDATA%\Programs\Quorvel, the uninstall entry and the optional start at
; login to HKEY_CURRENT_USER. Silent: setup.exe /S [/StartAtLogin] [/D=<folder>].

Unicode true
; A 64-bit installer: Windows on x64 and 64-bit Wine run it alike.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!macro needDefine NAME
  !ifndef ${NAME}
    !error "-D${NAME}=... must be given"
  !endif
!macroend
!insertmacro needDefine VERSION
!insertmacro needDefine FILES
!insertmacro needDefine ICON
!insertmacro needDefine OUTFILE

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
; The value that the program's own Utils > "Start at login" writes and removes.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Quorvel"

Name "Quorvel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorvel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

; VIProductVersion needs four numbers.
!searchparse /noerrors "${VERSION}.0.0.0" "" V1 "." V2 "." V3 "." V4 "."
VIProductVersion "${V1}.${V2}.${V3}.${V4}"
VIAddVersionKey "ProductName" "Quorvel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Quorvel ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Quorvel developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvel.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Quorvel (program, readme, Start-menu shortcut)" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${FILES}/quorvel.exe"
  File "${FILES}/readme.txt"
  File "${FILES}/LICENSE"
  File "${FILES}/THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\quorvel.exe" "" "$INSTDIR\quorvel.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless ticked (or /StartAtLogin given): the same quoted path the program writes.
Section /o "Start Quorvel at login" SecLogin
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\quorvel.exe"'
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/StartAtLogin" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecLogin}
  ${EndIf}
FunctionEnd

; The program and what the installer made go; the settings stay: quorvel.ini (and its
; recovery file) beside the program when it kept them there, %APPDATA%\Quorvel otherwise.
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\quorvel.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\quorvel.ini.lock"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quorvel.lnk"
  ; Only a value that starts this copy: another copy's start at login is left alone.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\quorvel.exe"'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  ; A run's lock is no setting; a lock of a copy still running stays.
  Delete "$APPDATA\Quorvel\quorvel.ini.lock"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
