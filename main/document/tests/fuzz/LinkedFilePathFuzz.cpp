// Fuzz target of the file references that record values hold: whatever the reference (absolute or relative paths,
// "..", "./", separators doubled, names of links that point out of the folders, bytes that are no path at all),
// a file that the resolution answers is a regular file whose real path lies under the document folder or under
// the search path, and never the file kept outside both.
//
// Input: byte 0: bit 0 searches the search path's subfolders, bit 1 puts the scratch tree's root before the
// reference, bit 2 switches the search off; the rest is the reference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/testing/FuzzHost.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/LinkedTextFile.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root, documents, assets, secret;
};

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The scratch tree, made once and removed when the process ends: a document folder and a search path with files,
// a file outside both, and links from inside to outside (a file and a folder).
const Tree& ScratchTree()
{
    static const Tree tree = [] {
        Tree t;
        std::string pattern = (fs::temp_directory_path() / "linkedfile-fuzz-XXXXXX").string();
        FuzzHost::Require(mkdtemp(pattern.data()) != nullptr, "a scratch folder");
        t.root = fs::canonical(pattern);
        t.documents = t.root / "docs";
        t.assets = t.root / "assets";
        t.secret = t.root / "secret.txt";
        fs::create_directories(t.documents / "letters");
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
    static const std::unique_ptr<RecordDefinition> definition = std::make_unique<RecordDefinition>();
    const uint8_t flags = data[0];
    const std::string assets = tree.assets.string();
    std::memcpy(definition->searchPath, assets.c_str(), assets.size() + 1);
    definition->subDirs = flags & 1;
    definition->pictureSearchOn = (flags & 4) ? 0 : 1;
    std::string reference(reinterpret_cast<const char*>(data + 1), size - 1);
    if (flags & 2) reference = tree.root.string() + "/" + reference;

    std::string resolved;
    if (!ResolveConfinedLinkedFile(reference, IDFile(tree.documents.string()), definition.get(), resolved)) {
        FuzzHost::Require(resolved.empty(), "nothing is answered for a refused reference");
        return 0;
    }
    std::error_code error;
    const fs::path real = fs::canonical(resolved, error);
    FuzzHost::Require(!error && fs::is_regular_file(real), "the answer is an existing regular file");
    FuzzHost::Require(real != tree.secret, "the file outside both folders is never answered");
    FuzzHost::Require(Under(real, tree.documents) || (definition->pictureSearchOn && Under(real, tree.assets)),
                      "the answer lies under the document folder or the search path in use");
    return 0;
}
