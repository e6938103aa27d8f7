// Printing through the optional print library "ZmPrint.dll" (from
// "\Windows\Shared", else beside the program). Each call loads the library,
// calls its export and unloads it again.
#pragma once

#include "platform/kernel/types.h"

// The loaded library, or null; the caller frees it.
HMODULE LoadPrintLibrary();
// 1 when the library loads; asked once.
BOOL IsPrintingAvailable();

// 1 when "ZShellPrintFile" prints the file (a result of at least 0).
BOOL PrintFile(LPCWSTR path);
// 1 when "ZShellPrintBuffer" prints the bytes as a job of that name.
BOOL PrintBuffer(LPCVOID bytes, DWORD size, LPCWSTR jobName);
// A memory DC of the default printer's page from "ZShellGetPrinterDC", or
// null; what is drawn there is printed by DeletePrinterDC, which frees it.
HDC GetPrinterDC();
void DeletePrinterDC(HDC printerDC);
