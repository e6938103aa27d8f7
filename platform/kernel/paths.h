// Device paths. The system sees backslash paths rooted at "\" and the layer
// maps them one to one onto the host: "\home\ann\x.png" <-> /home/ann/x.png.
// One mount: "\Windows" (any case) is the installation's data folder,
// <prefix>/share/lumorax/Windows, found from the folder of the platform
// library (<prefix>/bin). "/" is accepted as a separator too and a path
// without a leading separator is taken from the root, as the handheld has no
// current directory. Consequences of the mapping: host names containing a
// backslash cannot be addressed, and a host folder named /Windows is hidden
// behind the mount. Names are looked up as the host file system does
// (case-sensitively on Linux); only searches match without regard to case.
#pragma once

#include "platform/kernel/types.h"

#include <string>
#include <string_view>

namespace z {

// The host path for a device path (UTF-8). Null gives "".
std::string HostPath(LPCWSTR devicePath);
std::string HostPath(std::u16string_view devicePath);
// A device path as a person reads it: the host path it stands for, with "/".
std::u16string ShownPath(std::u16string_view devicePath);
// The device path for an absolute host path.
std::u16string DevicePath(std::string_view hostPath);

// The host folder that "\Windows" stands for.
std::string WindowsFolder();
// Replaces it (tests); an empty path restores the installation's folder.
void SetWindowsFolder(std::string hostFolder);

// The host path of the program's executable, and its folder (no trailing
// slash).
std::string ProgramPath();
std::string ProgramFolder();

}  // namespace z
