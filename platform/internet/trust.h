// Which certificate authorities HTTPS trusts: the system's, unless a file of
// PEM certificates was named here (then those alone). Process-wide; for a
// private network's own authority.
#pragma once

#include <string>

namespace z::internet {

// An empty path goes back to the system's authorities.
void SetCertificateAuthorityFile(const std::string& pemPath);

}  // namespace z::internet
