// The desktop's own file associations, read only: the MIME type of a file
// name from the shared MIME database's globs, and the default application
// that `xdg-mime query default` names for it.
#pragma once

#include <string>
#include <string_view>

namespace z::shell {

// The MIME type the shared MIME database gives names like fileName (by the
// highest-weighted "*.ext" glob); "" when none matches.
std::string MimeTypeOfName(std::u16string_view fileName);

// The device path of the program that the desktop's default application
// for fileName's MIME type runs (its desktop entry's Exec line); "" when the
// desktop names none. Never changes the desktop's settings.
std::u16string DesktopDefaultProgram(std::u16string_view fileName);

}  // namespace z::shell
