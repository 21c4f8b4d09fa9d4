; The installer of Морвель for Windows (NSIS 3, Unicode). scripts/windows/package.sh
; gives it the staged files and the version:
;   makensis -DSTAGE=<folder> -DVERSION=1.0.0 -DFILEVERSION=1.0.0.0 -DOUTFILE=<setup.exe> morvel.nsi
; The program goes into Program Files\Морвель. The user's data (%APPDATA%\Morvel: the
; configuration, the lists, the logs) is the user's: neither an upgrade nor the
; uninstaller touches it.
; A 64-bit installer for a 64-bit program: it runs where the program can, writes the
; 64-bit registry and Program Files without redirection, and needs no 32-bit layer
; (a 64-bit wine without wine32 cannot start a 32-bit installer at all). On 32-bit
; Windows it does not start, as the program would not.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "Морвель"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvel"
!define MANUAL "Морвель - Руководство пользователя.pdf"

Name "${PRODUCT}"
Caption "Установка программы ${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "Software\Morvel" "InstallDir"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILEVERSION}"
VIFileVersion "${FILEVERSION}"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программы ${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${FILEVERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" ""

!define MUI_ICON "${STAGE}\morvel.ico"
!define MUI_UNICON "${STAGE}\morvel.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\morvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "${PRODUCT}"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; An upgrade writes over the files of the version before; nothing else is kept here.
  File "${STAGE}\morvel.exe"
  File "${STAGE}\morvel.map"
  File "${STAGE}\perech-vlmr.xsd"
  File "${STAGE}\perech-vlmr-additional.xml"
  File "${STAGE}\${MANUAL}"
  File "${STAGE}\qtbase_ru.qm"
  File "${STAGE}\morvel.ico"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\morvel.exe" "" "$INSTDIR\morvel.ico"

  WriteRegStr HKLM "Software\Morvel" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${FILEVERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\morvel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only what the installer put here: the user's data lives elsewhere and stays.
  Delete "$INSTDIR\morvel.exe"
  Delete "$INSTDIR\morvel.map"
  Delete "$INSTDIR\perech-vlmr.xsd"
  Delete "$INSTDIR\perech-vlmr-additional.xml"
  Delete "$INSTDIR\${MANUAL}"
  Delete "$INSTDIR\qtbase_ru.qm"
  Delete "$INSTDIR\morvel.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Morvel"
SectionEnd
