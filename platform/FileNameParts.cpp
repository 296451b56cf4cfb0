/*
 * Splits a path at its last "/" without copying: "a.b/c.tar.gz" gives "a.b/", "c.tar.gz" and
 * ".gz".
 */
#include "platform/FileNameParts.h"

namespace {

std::size_t NameStart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::string_view DirectoryPart(std::string_view path) { return path.substr(0, NameStart(path)); }

std::string_view FileNamePart(std::string_view path) { return path.substr(NameStart(path)); }

// Searching the name alone keeps a dot in a directory out: "a.b/c" has no extension.
std::string_view ExtensionPart(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}
