// Test support of the record-definition model, parser and writer: a host with the memory service, DDF text
// parsed into sets that the fixture frees, and a leak check on the service's live blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "main/datasource/IDataSourceSecretSink.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

inline std::string TextOf(const uint8_t* pstring)
{
    return pstring ? std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]) : std::string();
}

// The text with A-Z and a-z swapped.
inline std::string OtherASCIICase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return text;
}

inline std::string BlockOf(Ptr block)
{
    return block ? std::string(block, static_cast<size_t>(MemGetPtrSize(block))) : std::string();
}

inline Handle HandleWith(std::string_view text)
{
    Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
    if (handle && !text.empty()) std::memcpy(*handle, text.data(), text.size());
    return handle;
}

inline std::string HandleText(Handle handle)
{
    if (!handle || !*handle) return {};
    return std::string(*handle, static_cast<size_t>(MemGetHandleSize(handle)));
}

// An in-memory secret store: entries by kind, source and user.
class MemorySecretSink final : public IDataSourceSecretSink {
public:
    int16_t StorePassword(DataSourceSecretKind kind, std::string_view source, std::string_view user,
                          std::string_view password) override
    {
        entries[{kind, std::string(source), std::string(user)}] = std::string(password);
        return 0;
    }
    int16_t LookupPassword(DataSourceSecretKind kind, std::string_view source, std::string_view user,
                           std::string& password) override
    {
        ++lookups;
        const auto found = entries.find({kind, std::string(source), std::string(user)});
        password = found == entries.end() ? std::string() : found->second;
        return found == entries.end() ? 1 : 0;
    }
    int lookups = 0;
    std::map<std::tuple<DataSourceSecretKind, std::string, std::string>, std::string> entries;
};

class DDFTest : public LumenfieldFixture<SessionMemoryFixture> {
protected:
    void TearDown() override
    {
        // The sets go back to the memory service before the fixture counts what is left.
        FreeRecordDefinitionSets(&fSets);
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        SessionMemoryFixture::TearDown();
    }

    // Parses the text from a handle into a new set of the fixture's list; null on failure.
    RecordDefinitionSet* Parse(std::string_view text, int16_t* status = nullptr,
                               const RecordDefinitionParseOptions& options = {},
                               RecordDefinitionParsePlace* place = nullptr)
    {
        Handle handle = HandleWith(text);
        RecordDefinitionSet* set = nullptr;
        const uint8_t name[] = "\x04test";
        const int16_t result =
            ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle, .list = &fSets, .options = options,
                                                .place = place}, &set, 0);
        MemDisposeHandle(handle);
        if (status) *status = result;
        return set;
    }

    // The first definition of the parsed text (the text is given a signature statement after its first line
    // when it has none).
    RecordDefinition* ParseOne(std::string_view text, const RecordDefinitionParseOptions& options = {})
    {
        RecordDefinitionSet* set = Parse(text, nullptr, options);
        return set && set->definitions ? set->definitions->definition : nullptr;
    }

    static std::string Write(const RecordDefinition* definition, int16_t* status = nullptr,
                             IDataSourceSecretSink* secrets = nullptr)
    {
        Handle handle = MemNewHandle(0);
        const int16_t result = WriteRecordDefinition(definition, -1, handle, secrets, 0);
        if (status) *status = result;
        std::string text = HandleText(handle);
        MemDisposeHandle(handle);
        return text;
    }

    RecordDefinitionSet* fSets = nullptr;
};

// The head of a definition: the statements every test text starts with.
inline std::string Head(std::string_view name = "D")
{
    return "\"" + std::string(name) + "\" recordDefinition; TALVERNJNT signature;\n";
}
