; The Vok installer: vok.exe and vok-convert.exe for the current user or for all, the Start menu's
; Vok, "Öppna med" for .txt files, the program folder on the PATH, the uninstaller.
; makensis is given /DVOK_OUTFILE, /DVOK_CONVERT_EXE, /DVOK_PATH_EXE, /DVOK_ICON, /DVOK_LICENSE,
; /DVOK_PRODUCT_NAME, /DVOK_VERSION, /DVOK_COPYRIGHT and, once the window is built, /DVOK_WINDOW_EXE.
Unicode true
; The 32-bit stub does not start in a wine without 32-bit support, nor need it on 64-bit Windows.
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vok"
!define UNINSTALLER "Avinstallera Vok.exe"
; Vok for "Öppna med" of .txt files, in the user's own classes or all users'.
!define APPLICATION_KEY "Software\Classes\Applications\vok.exe"
!define OPEN_WITH_KEY "Software\Classes\.txt\OpenWithList\vok.exe"
!define PUBLISHER "Vok developers"
; The mark a running Vok holds (engine/include/running_mark.h): a mutex of this name in the
; user's own session, and one in the global namespace that programs of every session see.
!define RUNNING_MARK "Vok.Running"
; The status of a setup or uninstall that Vok's being open stopped, with nothing changed:
; ERROR_SHARING_VIOLATION, "the file is being used by another process".
!define STATUS_VOK_OPEN 32

; A user without administrator rights installs for himself or herself alone: into the own
; programs folder (%LOCALAPPDATA%\Programs\Vok), with the own Start menu and Uninstall entry (HKCU).
; Run as administrator, the installer offers all users (Program Files, HKLM) too, and takes it by
; default. /CurrentUser and /AllUsers choose on the command line, for /S above all.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Vok"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE \
  "Du saknar behörighet att installera Vok för alla användare av datorn. Kör installationen som administratör, eller installera bara för dig själv."
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

Name "Vok"
OutFile "${VOK_OUTFILE}"
BrandingText "Vok ${VOK_VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
; A file that cannot be written stops the install (Försök igen or Avbryt, and in a silent install
; Avbryt) rather than leaving the old one in place under a message of success.
AllowSkipFiles off

VIProductVersion "${VOK_VERSION}.0.0"
VIAddVersionKey /LANG=1053 "ProductName" "${VOK_PRODUCT_NAME}"
VIAddVersionKey /LANG=1053 "ProductVersion" "${VOK_VERSION}"
VIAddVersionKey /LANG=1053 "FileVersion" "${VOK_VERSION}"
VIAddVersionKey /LANG=1053 "FileDescription" "Installerar Vok"
VIAddVersionKey /LANG=1053 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1053 "LegalCopyright" "${VOK_COPYRIGHT}"

!define MUI_ICON "${VOK_ICON}"
!define MUI_UNICON "${VOK_ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${VOK_LICENSE}"
; Shown only to an administrator: anyone else installs for the current user.
!insertmacro MULTIUSER_PAGE_INSTALLMODE
; With a box for the PATH above the folder (ShowFolderPage).
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFolderPage
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef VOK_WINDOW_EXE
  !define MUI_FINISHPAGE_RUN
  !define MUI_FINISHPAGE_RUN_TEXT "Starta Vok"
  !define MUI_FINISHPAGE_RUN_FUNCTION StartVokInDocuments
!endif
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Swedish"

; 1 when the program folder goes on the PATH (the user's, or for all users the system's), so that
; vok-convert is found in every new console: by default, /NoPath on the command line or the box on
; the folder page leaves it out.
Var OnPath
Var PathBox

Function .onInit
  ; Program Files and HKLM as a 64-bit program sees them, before MultiUser reads the registry.
  SetRegView 64
  !insertmacro MULTIUSER_INIT
  StrCpy $OnPath 1
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NoPath" $1
  ${IfNot} ${Errors}
    StrCpy $OnPath 0
  ${EndIf}
FunctionEnd

LangString PathBoxText 1053 "Lägg programmappen i PATH, så att vok-convert kan köras i alla kommandofönster"
LangString PathFailedText 1053 "Programmappen kunde inte läggas i PATH: vok-convert kan bara köras med hela sökvägen."

; The box goes above the folder's frame, as wide as it, in the free space under the page's text.
Function ShowFolderPage
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $1 $0 1020
  System::Call '*(i, i, i, i) p .r2'
  System::Call 'user32::GetWindowRect(p r1, p r2)'
  System::Call 'user32::MapWindowPoints(p 0, p r0, p r2, i 2)'
  System::Call '*$2(i .r3, i .r4, i .r5, i .r6)'
  System::Call '*$2(i 0, i 0, i 0, i 4)'
  System::Call 'user32::MapDialogRect(p r0, p r2)'
  System::Call '*$2(i, i, i, i .r7)'
  IntOp $6 $7 * 5
  IntOp $4 $4 - $6
  IntOp $5 $5 - $3
  IntOp $7 $7 * 3
  System::Call 'user32::CreateWindowExW(i 0, w "BUTTON", w "$(PathBoxText)", i ${WS_CHILD}|${WS_VISIBLE}|${WS_TABSTOP}|${BS_AUTOCHECKBOX}, i r3, i r4, i r5, i r7, p r0, p 0, p 0, p 0) p .r1'
  System::Free $2
  StrCpy $PathBox $1
  SendMessage $0 ${WM_GETFONT} 0 0 $2
  SendMessage $PathBox ${WM_SETFONT} $2 1
  ${If} $OnPath == 1
    SendMessage $PathBox ${BM_SETCHECK} ${BST_CHECKED} 0
  ${EndIf}
FunctionEnd

Function LeaveFolderPage
  SendMessage $PathBox ${BM_GETCHECK} 0 0 $0
  StrCpy $OnPath 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $OnPath 1
  ${EndIf}
FunctionEnd

; The PATH of the install's users: the user's own, or for all users the system's.
!macro VOK_PATH_SCOPE VAR
  StrCpy ${VAR} "user"
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy ${VAR} "system"
  ${EndIf}
!macroend

!ifdef VOK_WINDOW_EXE
; Vok takes bare names, vokhelp.txt and the Bläddra lists from the folder it is started in: the
; installing user's own Documents, also after an install for all users.
Function StartVokInDocuments
  SetShellVarContext current
  SetOutPath "$DOCUMENTS"
  Exec '"$INSTDIR\vok.exe"'
  ${If} $MultiUser.InstallMode == "AllUsers"
    SetShellVarContext all
  ${EndIf}
FunctionEnd
!endif

Var VokOpen  ; 1 while Vok runs and the user has not closed it

; Vok's programs in the install folder, as they stand there: Vok's own while it runs.
!macro VOK_FILES_IN_USE_FUNCTIONS UN
; Sets $VokOpen to 1 when a Vok holds the mark that the users of this install see: for the current
; user the mark of this session, for all users the global one (any user's Vok).
Function ${UN}CheckVokOpen
  Push $0
  Push $1
  StrCpy $1 "${RUNNING_MARK}"
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $1 "Global\${RUNNING_MARK}"
  ${EndIf}
  ; SYNCHRONIZE (0x00100000), not inherited. Denied access means it is there, held by another user.
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r1) p.r0 ?e'
  Pop $1
  StrCpy $VokOpen 0
  ${If} $0 != 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $VokOpen 1
  ${ElseIf} $1 = 5
    StrCpy $VokOpen 1
  ${EndIf}
  ; A program file that cannot be opened for writing is still running (from this folder, under a
  ; mark that this install does not see, or an older Vok without one).
  ${If} $VokOpen == 0
    !insertmacro VOK_CHECK_WRITABLE "$INSTDIR\vok.exe"
    !insertmacro VOK_CHECK_WRITABLE "$INSTDIR\vok-convert.exe"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Until Vok is closed, asks the user to close it: Försök igen looks again, Avbryt (and a silent
; run) gives up, and leaves $VokOpen at 1.
Function ${UN}AskToCloseVok
  retry:
    Call ${UN}CheckVokOpen
    StrCmp $VokOpen 0 done
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(VokOpenText)" /SD IDCANCEL IDRETRY retry
  done:
FunctionEnd
!macroend
; Sets $VokOpen to 1 when FILE exists and cannot be opened for writing. Opened to append, it is
; left as it was.
!macro VOK_CHECK_WRITABLE FILE
  ${If} $VokOpen == 0
  ${AndIf} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${If} ${Errors}
      StrCpy $VokOpen 1
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
!macroend
!insertmacro VOK_FILES_IN_USE_FUNCTIONS ""
!insertmacro VOK_FILES_IN_USE_FUNCTIONS "un."

LangString VokOpenText 1053 "Vok är öppet och kan inte ersättas medan det körs.$\r$\n$\r$\nStäng Vok (fönstret, och vok-convert i kommandofönstren) och välj Försök igen, eller välj Avbryt för att avsluta installationen utan att något ändras."
LangString un.VokOpenText 1053 "Vok är öppet och kan inte tas bort medan det körs.$\r$\n$\r$\nStäng Vok (fönstret, och vok-convert i kommandofönstren) och välj Försök igen, eller välj Avbryt för att låta Vok vara kvar som det är."

Section "Vok" SectionVok
  ; Nothing is written while Vok runs: the files in use would stay as they were.
  Call AskToCloseVok
  ${If} $VokOpen == 1
    SetErrorLevel ${STATUS_VOK_OPEN}
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=vok-convert.exe" "${VOK_CONVERT_EXE}"
!ifdef VOK_WINDOW_EXE
  File "/oname=vok.exe" "${VOK_WINDOW_EXE}"
  !define VOK_DISPLAY_ICON "$INSTDIR\vok.exe,0"
!else
  !define VOK_DISPLAY_ICON "$INSTDIR\vok-convert.exe,0"
!endif
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; $SMPROGRAMS, $DOCUMENTS and SHCTX follow the install mode: the user's own, or all users'.
  ; The Start menu holds Vok alone, without a folder: uninstalling is for the settings' Appar.
  ; What an earlier Vok put there, a folder with an uninstall shortcut in it, goes.
  Delete "$SMPROGRAMS\Vok\Vok.lnk"
  Delete "$SMPROGRAMS\Vok\Avinstallera Vok.lnk"
  RMDir "$SMPROGRAMS\Vok"
!ifdef VOK_WINDOW_EXE
  ; A shortcut's working folder is the output path: Vok starts in Documents, where reports are
  ; kept. A shortcut for all users names one folder for all of them: the shared Documents, which
  ; every user has and may write in.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\Vok.lnk" "$INSTDIR\vok.exe" "" "$INSTDIR\vok.exe" 0
  SetOutPath "$INSTDIR"

  ; Offered under "Öppna med" for text files, a report being one.
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "Vok"
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" ".txt" ""
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\vok.exe" "%1"'
  WriteRegStr SHCTX "${OPEN_WITH_KEY}" "" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
!endif

  SectionGetSize ${SectionVok} $0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Vok"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VOK_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "${VOK_DISPLAY_ICON}"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Its own section, so that the helper is no part of the size the Uninstall entry gives.
Section "-PATH"
  ; On the PATH, or off it when the box was cleared over an install that had put it there.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\vok-path.exe" "${VOK_PATH_EXE}"
  !insertmacro VOK_PATH_SCOPE $1
  ${If} $OnPath == 1
    ExecWait '"$PLUGINSDIR\vok-path.exe" add $1 "$INSTDIR"' $0
    ${If} $0 != 0
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(PathFailedText)" /SD IDOK
    ${EndIf}
  ${Else}
    ExecWait '"$PLUGINSDIR\vok-path.exe" remove $1 "$INSTDIR"'
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
  ; The uninstaller removes the install it lies in, whoever runs it: an administrator removing his
  ; own per-user install must not touch the Start menu and registry of all users, nor the reverse.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $1 == $INSTDIR
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      MessageBox MB_OK|MB_ICONSTOP "Vok är installerat för alla användare av datorn och kan bara avinstalleras av en administratör." /SD IDOK
      SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
FunctionEnd

; Deletes the file on the stack; one still there (opened in the moment since the check) asks as
; a running Vok does, and Avbryt stops the uninstall with the shortcuts and the Uninstall entry
; still in place.
Function un.DeleteProgram
  Exch $0
  retry:
    Delete "$0"
    IfFileExists "$0" 0 done
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(un.VokOpenText)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${STATUS_VOK_OPEN}
    Abort
  done:
  Pop $0
FunctionEnd

; Exactly what the installer put there: the user's own files (reports, outputs, vokhelp.txt)
; stay, and so does the folder if any are left in it. The programs go first: while Vok runs
; nothing is removed, and the uninstall never says it went well with a program left behind.
Section "Uninstall"
  Call un.AskToCloseVok
  ${If} $VokOpen == 1
    SetErrorLevel ${STATUS_VOK_OPEN}
    Abort
  ${EndIf}
  Push "$INSTDIR\vok.exe"
  Call un.DeleteProgram
  Push "$INSTDIR\vok-convert.exe"
  Call un.DeleteProgram
  ; Started as "Avinstallera Vok.exe" /S _?=FOLDER, the uninstaller runs in place, so that its
  ; caller waits for it and gets its status; then, running, it cannot delete itself, and leaves
  ; itself and the folder for the caller to delete (without _?= it runs as a copy of itself from
  ; the temporary folder, and the first process ends at once with 0).
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\vok-path.exe" "${VOK_PATH_EXE}"
  !insertmacro VOK_PATH_SCOPE $1
  ExecWait '"$PLUGINSDIR\vok-path.exe" remove $1 "$INSTDIR"'
  Delete "$SMPROGRAMS\Vok.lnk"
  ; and what an earlier Vok put in the Start menu
  Delete "$SMPROGRAMS\Vok\Vok.lnk"
  Delete "$SMPROGRAMS\Vok\Avinstallera Vok.lnk"
  RMDir "$SMPROGRAMS\Vok"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "${OPEN_WITH_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.txt\OpenWithList"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
