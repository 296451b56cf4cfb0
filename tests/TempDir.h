#pragma once

// A fresh directory for one test's files, made under the system's temporary
// directory (TMPDIR when it is set) and removed with everything in it. A test
// may take the write bit from a directory inside it to see how a save copes;
// the removal gives the bits back first.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

class TTempDir {
public:
    explicit TTempDir(std::string_view prefix = "tessaly") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
        root_ = pattern;
    }
    ~TTempDir() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
            if (entry.symlink_status(ignored).type() == fs::file_type::directory)
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string PathOf(std::string_view name) const { return (root_ / name).string(); }

    // The whole file as bytes; empty when it cannot be read.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path root_;
};
