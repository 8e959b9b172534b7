// Fuzz target of the file references that record values hold, for frames and text-file links alike: whatever the
// reference (absolute or relative paths, "..", "./", separators doubled, names of links that point out of the
// folders, bytes that are no path at all), a file that the resolution answers is a regular file whose real path
// lies under one of the search folders in use, and never the file kept outside them all.
//
// Input: byte 0: bit 0 searches the definition folder's subfolders, bit 1 puts the scratch tree's root before
// the reference, bit 2 switches the definition's search off, bit 3 searches the data file's folder, bit 4
// compares names without extensions as well, bit 5 searches the subfolders of the other folders; the rest is
// the reference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/testing/FuzzHost.h"
#include "main/document/LinkedFileResolution.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root, documents, assets, data, global, secret;
};

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The scratch tree, made once and removed when the process ends: a document folder, a data file's folder, a
// definition's search path and a global folder with files, a file outside them all, and links from inside to
// outside (files and a folder).
const Tree& ScratchTree()
{
    static const Tree tree = [] {
        Tree t;
        std::string pattern = (fs::temp_directory_path() / "linkedfile-fuzz-XXXXXX").string();
        FuzzHost::Require(mkdtemp(pattern.data()) != nullptr, "a scratch folder");
        t.root = fs::canonical(pattern);
        t.documents = t.root / "docs";
        t.assets = t.root / "assets";
        t.data = t.root / "data";
        t.global = t.root / "global";
        t.secret = t.root / "secret.txt";
        fs::create_directories(t.documents / "letters");
        fs::create_directories(t.data);
        fs::create_directories(t.global / "more");
        Write(t.data / "e.txt", "e");
        Write(t.global / "more" / "f.TXT", "f");
        std::error_code linked;
        fs::create_symlink(t.secret, t.global / "g.txt", linked);
        fs::create_directories(t.assets / "deep" / "deeper");
        Write(t.documents / "a.txt", "a");
        Write(t.documents / "letters" / "b.txt", "b");
        Write(t.assets / "c.txt", "c");
        Write(t.assets / "deep" / "deeper" / "d.txt", "d");
        Write(t.secret, "secret");
        std::error_code ignored;
        fs::create_symlink(t.secret, t.documents / "escape.txt", ignored);
        fs::create_directory_symlink(t.root, t.assets / "up", ignored);
        // The tree itself is gone when exit handlers run: the handler keeps a copy of the path of its own.
        static const fs::path* const made = new fs::path(t.root);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*made, ignored);
        });
        return t;
    }();
    return tree;
}

bool Under(const fs::path& real, const fs::path& folder)
{
    const fs::path relative = real.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2048) return 0;
    const Tree& tree = ScratchTree();
    const uint8_t flags = data[0];
    LinkedFileSearch search;
    search.documentFolder = tree.documents;
    search.dataFileFolder = tree.data;
    search.searchDataFileFolder = (flags & 8) != 0;
    if (!(flags & 4)) search.definitionFolder = tree.assets;
    search.definitionSubfolders = (flags & 1) != 0;
    search.subfolders = (flags & 32) != 0;
    search.globalFolders = {tree.global};
    LinkedFileOptions options;
    options.ignoreExtension = (flags & 16) != 0;
    std::string reference(reinterpret_cast<const char*>(data + 1), size - 1);
    if (flags & 2) reference = tree.root.string() + "/" + reference;

    LinkedFileAnswer answer;
    FuzzHost::Require(ResolveLinkedFile(reference, search, options, answer, 0) == 0, "a resolution answers 0");
    if (!answer.found) {
        FuzzHost::Require(answer.path.empty(), "nothing is answered for a refused or missing reference");
        return 0;
    }
    std::error_code error;
    const fs::path real = fs::canonical(answer.path, error);
    FuzzHost::Require(!error && fs::is_regular_file(real), "the answer is an existing regular file");
    FuzzHost::Require(real != tree.secret, "the file outside every folder is never answered");
    const bool inside = Under(real, tree.documents) || Under(real, tree.global) ||
                        (search.searchDataFileFolder && Under(real, tree.data)) ||
                        (!search.definitionFolder.empty() && Under(real, tree.assets));
    FuzzHost::Require(inside, "the answer lies under a search folder in use");
    return 0;
}
