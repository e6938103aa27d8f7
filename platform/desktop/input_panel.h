// The input panel (soft keyboard) of the handheld shell. This host has
// none: it is never up, and the visible desktop is the screen's work area.
#pragma once

#include "platform/kernel/types.h"

struct SIPINFO {
  DWORD cbSize;  // sizeof(SIPINFO)
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};
static_assert(offsetof(SIPINFO, rcVisibleDesktop) == 8);
static_assert(offsetof(SIPINFO, rcSipRect) == 24);
static_assert(offsetof(SIPINFO, pvImData) == 48);
static_assert(sizeof(SIPINFO) == 56);

constexpr DWORD SIPF_OFF = 0x0;
constexpr DWORD SIPF_ON = 0x1;
constexpr DWORD SIPF_DOCKED = 0x2;
constexpr DWORD SIPF_LOCKED = 0x4;

// WM_SETTINGCHANGE first argument when the panel's settings change.
constexpr UINT SPI_SETSIPINFO = 224;
constexpr UINT SPI_GETSIPINFO = 225;

// Fills the record (cbSize must be its size): flags SIPF_DOCKED (never
// SIPF_ON), the visible desktop = the work area, an empty panel rectangle
// along its bottom edge. dwImDataSize and pvImData are left as they are.
BOOL SipGetInfo(SIPINFO* info);
// Only a request that leaves the panel down succeeds; asking for SIPF_ON
// fails with ERROR_NOT_SUPPORTED.
BOOL SipSetInfo(SIPINFO* info);

enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };
// TRUE for every state but SIP_UP (the panel cannot come up), which fails
// with ERROR_NOT_SUPPORTED; FALSE for a window that does not exist.
BOOL SHSipPreference(HWND window, SIPSTATE state);
