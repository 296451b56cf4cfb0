#pragma once

// The parts of a file name that captions, the recent-file list and the last
// directory are made of. Paths use "/" as separator. The results view the
// argument, so they live as long as it does.

#include <string_view>

// Everything up to and including the last "/"; empty when there is none.
std::string_view DirectoryPart(std::string_view path);

// Everything after the last "/".
std::string_view FileNamePart(std::string_view path);

// From the last dot of the file-name part on, the dot included; empty when
// the name has no dot or only a leading one (".profile" is a name). Backup
// names replace this part too.
std::string_view ExtensionPart(std::string_view path);
