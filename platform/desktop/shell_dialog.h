// Dialog and full-screen helpers of the handheld shell (SHInitDialog,
// SHFullScreen). The host has no navigation bar, taskbar or input-panel
// button, so only the sizing has an effect.
#pragma once

#include "platform/kernel/types.h"

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
static_assert(offsetof(SHINITDLGINFO, hDlg) == 8 && sizeof(SHINITDLGINFO) == 24);
using PSHINITDLGINFO = SHINITDLGINFO*;

constexpr DWORD SHIDIM_FLAGS = 0x0001;

constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;
constexpr DWORD SHIDIF_WANTSCROLLBAR = 0x0040;

// The window style that tells the shell to show no Done button.
constexpr DWORD WS_NONAVDONEBUTTON = 0x00010000;

// Records the flags for the dialog (ShellDialogFlags) and, with any of the
// three sizing flags, moves it onto the work area. FALSE for a record
// without SHIDIM_FLAGS or a window that does not exist.
BOOL SHInitDialog(PSHINITDLGINFO info);

constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

// TRUE for an existing window and a state that does not ask for a thing and
// its opposite at once: neither the taskbar, the start icon nor the
// input-panel button exists on this host, so there is nothing to change.
BOOL SHFullScreen(HWND window, DWORD state);

namespace z {

// The flags SHInitDialog recorded for the dialog; 0 when it was not called.
DWORD ShellDialogFlags(HWND dialog);

}  // namespace z
