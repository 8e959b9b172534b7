// The host's file object: a UTF-8 POSIX path and the questions the plug-ins ask about what lies there.
// The path is kept as given, except that trailing separators are dropped (the root stays "/"). Every
// question goes through the FileSystem seam.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"

class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::string_view utf8Path);
    explicit IDFile(const char* utf8Path) : IDFile(std::string_view(utf8Path != nullptr ? utf8Path : "")) {}
    explicit IDFile(const std::string& utf8Path) : IDFile(std::string_view(utf8Path)) {}
    explicit IDFile(const PMString& path);

    const std::string& GetPath() const { return fPath; }
    PMString GetPathString() const { return PMString(fPath); }
    bool IsEmpty() const { return fPath.empty(); }

    // The last component ("c.txt" of "/a/b/c.txt"); empty for "/" and for an empty path.
    std::string GetName() const;
    // The name's text after its last dot, without the dot; empty when the name has no dot or only a
    // leading one (".profile").
    std::string GetExtension() const;
    // The folder that holds this one: "/a/b" for "/a/b/c.txt", "/" for "/a"; an empty file object for "/",
    // for a name without a folder and for an empty path.
    IDFile GetParent() const;
    // This path with one more component.
    IDFile Append(std::string_view name) const;

    bool Exists() const;
    bool IsFolder() const;
    // The time of the last change, in seconds since 1970 (UTC); false when there is nothing to ask.
    bool GetModificationDate(uint32_t& seconds) const;
    // The size in bytes, or -1 when the path names nothing or a folder.
    int64_t GetSize() const;

    bool operator==(const IDFile& other) const { return fPath == other.fPath; }

private:
    std::string fPath;
};
