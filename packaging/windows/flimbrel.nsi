; The Windows installer: the program, its licence and read-me in Program Files, a Start-menu
; entry for all users, and an uninstaller that takes all of it away again, registry key
; included. makensis -DVERSION=x.y.z -DSOURCE=FOLDER -DICON=FILE -DOUTFILE=FILE flimbrel.nsi, where
; FOLDER holds flimbrel.exe, LICENSE.txt and README.txt.
Unicode true
; The program is 64-bit, so the installer is as well: it then sees the 64-bit Program Files
; and registry without redirection.
Target amd64-unicode
!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Flimbrel"

Name "Flimbrel"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Flimbrel"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
Icon "${ICON}"
UninstallIcon "${ICON}"
LicenseData "${SOURCE}\LICENSE.txt"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Flimbrel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Flimbrel ${VERSION} installer"
VIAddVersionKey "CompanyName" "The Flimbrel developers"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Flimbrel developers, MIT License"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Flimbrel needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Flimbrel"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${SOURCE}\flimbrel.exe"
  File "${SOURCE}\LICENSE.txt"
  File "${SOURCE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Flimbrel.lnk" "$INSTDIR\flimbrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Flimbrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Flimbrel developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\flimbrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a folder the user chose that held other files keeps them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Flimbrel.lnk"
  Delete "$INSTDIR\flimbrel.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
