/*
 * Splits paths into directory, name and extension and compares each part with a table. The
 * directory keeps its final slash and the extension its dot. Dots in a directory do not count, so
 * /home/ann.d/README has no extension.
 */
#include "platform/FileNameParts.h"

#include <gtest/gtest.h>

namespace {

// A dot that opens the name starts no extension, as in .profile, but the second dot of ".." does
// and gives ".".
TEST(FileNameParts, SplitsAtTheLastSlashAndTheNamesLastDot) {
    const struct {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/home/ann/notes.txt", "/home/ann/", "notes.txt", ".txt"},
        {"notes.txt", "", "notes.txt", ".txt"},
        {"/home/ann/archive.tar.gz", "/home/ann/", "archive.tar.gz", ".gz"},
        {"/home/ann.d/README", "/home/ann.d/", "README", ""},
        {"/home/ann/.profile", "/home/ann/", ".profile", ""},
        {"/home/ann/..", "/home/ann/", "..", "."},
        {"/home/ann/", "/home/ann/", "", ""},
        {"/", "/", "", ""},
        {"C:\\DOCS\\A.TXT", "", "C:\\DOCS\\A.TXT", ".TXT"}, // backslashes are name bytes here
        {"name.", "", "name.", "."},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirectoryPart(c.path), c.directory);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(ExtensionPart(c.path), c.extension);
        // Directory and name joined give back the path, so no byte is lost or doubled.
        EXPECT_EQ(std::string(DirectoryPart(c.path)) + std::string(FileNamePart(c.path)), c.path);
    }
}

} // namespace
