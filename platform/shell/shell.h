// The shell services: opening documents and programs, special folders,
// storage cards, and the handheld shell's input panel, dialog and menu-bar
// helpers.
#pragma once

#include "platform/shell/menu_bar.h"
#include "platform/shell/shell_dialog.h"
#include "platform/shell/shell_execute.h"
#include "platform/shell/sip.h"
#include "platform/shell/shell_folders.h"
#include "platform/shell/storage_cards.h"
