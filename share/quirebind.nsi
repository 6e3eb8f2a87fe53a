; The Windows installer of Quirebind: a per-user install that needs no
; administrator rights, with a Start-menu entry and an uninstaller.
; makensis -DVERSION=x.y.z -DEXE=path\quirebind.exe -DLICENCE=LICENSE -DPUBLISHER=name
;   -DCOPYRIGHT=notice -DHOMEPAGE=url -DOUTFILE=setup.exe [-DICON=file.ico]

; The program is 64-bit, and so is its installer.
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quirebind"

Name "Quirebind"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; Per user: the user's own program folder and Start menu, the user's own
; uninstall entry.
InstallDir "$LOCALAPPDATA\Programs\Quirebind"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Quirebind"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Quirebind"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${COPYRIGHT}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Section "Quirebind"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=quirebind.exe" "${EXE}"
  ; The licence's notice goes with every copy.
  File "/oname=LICENSE.txt" "${LICENCE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quirebind.lnk" "$INSTDIR\quirebind.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quirebind"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quirebind.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as "Apps & features" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The remembered settings (HKCU\Software\Quirebind) stay, as the user's own.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quirebind.lnk"
  Delete "$INSTDIR\quirebind.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
