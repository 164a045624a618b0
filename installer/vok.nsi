; The Vok installer: vok.exe and vok-convert.exe into Program Files, Start-menu entries, uninstaller.
; makensis is given /DVOK_OUTFILE, /DVOK_CONVERT_EXE, /DVOK_ICON, /DVOK_PRODUCT_NAME, /DVOK_VERSION,
; /DVOK_COPYRIGHT and, once the window is built, /DVOK_WINDOW_EXE.
Unicode true
; The 32-bit stub does not start in a wine without 32-bit support, nor need it on 64-bit Windows.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vok"
!define UNINSTALLER "Avinstallera Vok.exe"

Name "Vok"
OutFile "${VOK_OUTFILE}"
InstallDir "$PROGRAMFILES64\Vok"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VOK_VERSION}.0.0"
VIAddVersionKey /LANG=1053 "ProductName" "${VOK_PRODUCT_NAME}"
VIAddVersionKey /LANG=1053 "ProductVersion" "${VOK_VERSION}"
VIAddVersionKey /LANG=1053 "FileVersion" "${VOK_VERSION}"
VIAddVersionKey /LANG=1053 "FileDescription" "Installerar Vok"
VIAddVersionKey /LANG=1053 "LegalCopyright" "${VOK_COPYRIGHT}"

!define MUI_ICON "${VOK_ICON}"
!define MUI_UNICON "${VOK_ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Swedish"

Section "Vok"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=vok-convert.exe" "${VOK_CONVERT_EXE}"
!ifdef VOK_WINDOW_EXE
  File "/oname=vok.exe" "${VOK_WINDOW_EXE}"
!endif
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateDirectory "$SMPROGRAMS\Vok"
!ifdef VOK_WINDOW_EXE
  ; Started in the program folder, where bare names and vokhelp.txt are looked for.
  CreateShortcut "$SMPROGRAMS\Vok\Vok.lnk" "$INSTDIR\vok.exe" "" "$INSTDIR\vok.exe" 0
!endif
  CreateShortcut "$SMPROGRAMS\Vok\Avinstallera Vok.lnk" "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vok"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VOK_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vok-convert.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$INSTDIR\vok.exe"
  Delete "$INSTDIR\vok-convert.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only an empty folder goes: the user's own files (reports, outputs, vokhelp.txt) stay.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vok\Vok.lnk"
  Delete "$SMPROGRAMS\Vok\Avinstallera Vok.lnk"
  RMDir "$SMPROGRAMS\Vok"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
