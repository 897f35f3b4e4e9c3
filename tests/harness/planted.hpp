// What an attacker or a careless administrator leaves at a fixed name in /tmp or /var/tmp, and a way to see that
// the name was left as it was.
#pragma once

#include <string>

namespace harness {

enum class Plant { Link, Folder, OtherUsersFile };

const char* NameOf(Plant plant);

/// Puts one at `path`, after removing what lay there: a link to a file of the system's own, a folder that everyone
/// may write to, or another user's file. False when the machine lends no file of another user.
bool PlantAt(const std::string& path, Plant plant);

/// Removes whatever lies at `path`, a planted file of another user too.
void Unplant(const std::string& path);

/// What lies at `path`, without following a link: its kind and, for a link, where it leads; for a file, its content;
/// for a folder, its entries. Two calls give the same text when nothing changed there.
std::string Describe(const std::string& path);

}  // namespace harness
