#pragma once
// Files that hold patient data (logs, the demo database) are for their owner's eyes only:
// files this process creates get mode 0600, folders it creates 0700. Files and folders that
// already exist keep their modes: they may be shared on purpose.
#include <string>

namespace vx {

/// Creates `folder` and its missing parents with mode 0700. Throws std::system_error.
void CreatePrivateFolders(const std::string& folder);

/// Creates `file` empty with mode 0600 unless it exists; returns whether it created it.
/// Throws std::system_error.
bool CreatePrivateFile(const std::string& file);

/// Appends `line` and a line feed to `file`, creating it with mode 0600. Opened and closed per
/// line, so another process (or a crash) never loses a line. Throws std::system_error.
void AppendPrivateLine(const std::string& file, const std::string& line);

} // namespace vx
