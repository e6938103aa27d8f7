// Driving the document list control of "DocList.dll" for one command.
#pragma once

#include "platform/desktop/doc_list.h"
#include "platform/kernel/types.h"

// A document list of all files in the documents folder, filling parent;
// null when the control is not available. The module stays loaded.
HWND CreateDocList(HWND parent);

// Creates a list for parent, sends it message (DLM_SETFOLDER and
// DLM_SELECTDOCUMENT with argument as the second parameter, DLM_REFRESH
// without), destroys it and gives 1; 0 when no list could be created.
BOOL DocListCommand(HWND parent, UINT message, LPARAM argument);
