// File-type association in the registry's classes root: a program
// registered as the handler of an extension, the earlier association kept
// and put back, and which program opens a file.
#pragma once

#include "platform/kernel/types.h"

// Makes program the "Open" handler of extension (".jpg"). With ownClass the
// class is "Zerko_<ext>file" and the earlier class name and content type
// are kept for UnregisterFileType (only the first time). The description
// defaults to "<EXT> File". Refuses (0) a folder, a missing program given
// by path, and a name not ending in ".exe"; else the last write's result.
BOOL RegisterFileType(LPCWSTR extension, LPCWSTR program, BOOL ownClass, LPCWSTR description,
                      int iconNumber);

// Undoes an own-class registration: the earlier class name and content type
// come back; without an earlier class the extension key goes (or, when it
// had a content type, only our values). 1 when a class name was put back.
BOOL UnregisterFileType(LPCWSTR extension);

// 1 when a program opens files like fileName; out (MAX_PATH characters,
// may be null) gets its path. The registry is asked first, then the
// desktop's default application for the file's MIME type (read only).
BOOL GetAssociatedProgram(LPCWSTR fileName, LPWSTR out);
