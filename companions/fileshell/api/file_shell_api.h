// The contract between the program and the file-shell library
// "ZFileShell03.dll", a shared module beside the program that it loads by
// name: the save dialog (ZShellGetSaveFileName) with its request record, the
// "ZShellFolderBar" window class and the texts of image error codes.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

inline constexpr WCHAR kFileShellModule[] = u"ZFileShell03.dll";
inline constexpr char kGetSaveFileNameExport[] = "ZShellGetSaveFileName";
inline constexpr char kGetErrorStringExport[] = "ZShellGetErrorString";
inline constexpr WCHAR kFolderBarClass[] = u"ZShellFolderBar";

// Called with the dialog's WM_INITDIALOG (second argument: the request),
// WM_COMMAND and WM_NOTIFY; nonzero when it handled the message.
using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The request record, in the platform's open-file-name layout.
struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;           // holds the dialog template
  LPCWSTR lpstrFilter;           // pairs of description and pattern, ended by an extra zero
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;            // 1-based pair chosen; 0 in a request means the first
  LPWSTR lpstrFile;              // the folder on entry, the full chosen path on return
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;         // the proposed file name on entry, or none
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
static_assert(offsetof(OPENFILENAMEW, nFilterIndex) == 44 && offsetof(OPENFILENAMEW, lpstrFile) == 48);
static_assert(offsetof(OPENFILENAMEW, Flags) == 96 && offsetof(OPENFILENAMEW, lpTemplateName) == 128);
static_assert(sizeof(OPENFILENAMEW) == 136);
using LPOPENFILENAMEW = OPENFILENAMEW*;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_PROJECT = 0x01000000;

// Items of the dialog template the library fills and reads.
constexpr int IDC_FILE_NAME = 221;
constexpr int IDC_FOLDER_BAR = 222;
constexpr int IDC_FILE_TYPE = 223;
constexpr int IDC_LOCATION = 224;
constexpr int IDC_LOCATION_LABEL = 225;

// Help asked in the dialog (F1) reaches the hook as WM_COMMAND with this id,
// the help command of the program's window framework, so the program opens
// its own help file at the dialog's topic.
constexpr WORD ZSHELL_HELP_COMMAND = 0xE146;

// The folder bar tells its parent that the user picked another folder with
// WM_COMMAND (this code, its id) after changing its own text.
constexpr WORD FBN_FOLDERCHANGED = 1;

// The library exports only these, by name.
#define ZSHELL_EXPORT extern "C" __attribute__((visibility("default")))

// Modal dialog from the request's template; nonzero low byte when the user
// confirmed, 0 on cancel or failure.
using ZShellGetSaveFileNameFn = BOOL (*)(LPOPENFILENAMEW request);
// Writes a text for the image error code (up to capacity characters,
// terminated); uses the platform's last error for the reason of a failure.
using ZShellGetErrorStringFn = BOOL (*)(DWORD code, LPWSTR buffer, int capacity);
