// Ids shared by the test resource scripts and the tests: read by zrc both as
// #define lines and as constexpr declarations.
#pragma once

#define IDD_PROGRAM 21296
#define IDD_MODULE 300
#define IDC_STATIC -1
constexpr int IDC_NOW = 1;
constexpr int IDC_LATER = 21305;
constexpr int IDC_AUTO = 1001;
constexpr int IDC_EDIT = 1002;
constexpr int IDC_COMBO = 1003;
constexpr int IDC_TRACK = 1004;
constexpr int IDC_CTRL = 1005;
#define IDS_TITLE 101
#define IDS_SAVED 21301
#define IDS_QUOTE 21302
#define IDS_UNICODE 40
#define IDS_MODULE 500
#define IDI_APP 101
#define IDB_BLUE 7
