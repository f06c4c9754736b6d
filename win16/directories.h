// Path resolution under the application and configuration directories.
#pragma once

#include <string>

namespace w16 {

// Resolves a file name as the profile and file functions accept it: a base
// name in the configuration directory (matched without regard to case;
// with fallbackToApp, then in the application directory), or a full path
// inside one of the two directories. Backslashes count as separators; a
// ".." component, a relative path with separators or any path outside is
// refused (false).
bool resolvePath(const char* name, bool fallbackToApp, std::string& out);

}  // namespace w16
