// The shell services: opening documents and programs, special folders,
// storage cards, and the handheld shell's input panel, dialog and menu-bar
// helpers.
#pragma once

#include "platform/desktop/menu_bar.h"
#include "platform/desktop/shell_dialog.h"
#include "platform/desktop/shell_execute.h"
#include "platform/desktop/input_panel.h"
#include "platform/desktop/shell_folders.h"
#include "platform/desktop/flash_cards.h"
