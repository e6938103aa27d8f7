// Each control file registers its classes; register_classes.cpp calls them
// all through the window manager's registration point.
#pragma once

namespace z::controls {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterTrackBarClass();
void RegisterUpDownClass();

}  // namespace z::controls
