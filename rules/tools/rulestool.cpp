// rulestool: prints the rules of a DDF file, or of a rules store block, as rule text.
//
//   rulestool FILE.ddf [DEFINITION]   the rules of every definition of the file (or of the one named)
//   rulestool --block FILE            a rules store block as bytes
//   rulestool --hex FILE              a rules store block as hexadecimal text (white space ignored)
//
// A DDF file carries a definition's rules as hexadecimal text in its "ruleSetData2" statement (or, in older
// files, "ruleSetData"). The tool reads only the statements it needs, with the tokenizing rules of the DDF
// format: backslash escapes the next byte, single or double quotes toggle quoted mode, tab, space, comma and
// semicolon end a token outside quotes, CR and LF are dropped, and a semicolon ends a statement whose keyword
// is its last token. Exit status 0 when every block read, 1 when a block was refused, 2 on bad use.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/base/ProgramMain.h"
#include "host/base/StringTables.h"
#include "rules/CorvalePlugIn.h"
#include "rules/RuleStoreBlock.h"
#include "rules/RuleText.h"

namespace {

struct DefinitionRules {
    std::string name;
    std::optional<std::vector<uint8_t>> inUse;   // "ruleSetData2"
    std::optional<std::vector<uint8_t>> second;  // "ruleSetData"
};

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A value without its quotes: with exactly one pair of quote marks (kept as zero bytes), the stretch between
// the first and the last byte that is not one.
std::string Unquote(const std::string& token)
{
    if (std::count(token.begin(), token.end(), '\0') != 2) return token;
    const size_t first = token.find_first_not_of('\0');
    if (first == std::string::npos) return {};
    const size_t last = token.find_last_not_of('\0');
    return token.substr(first, last - first + 1);
}

// Hexadecimal digits, two per byte; zero bytes and white space are skipped. Nothing for any other byte or an
// odd number of digits.
std::optional<std::vector<uint8_t>> DecodeHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    int high = -1;
    for (unsigned char c : text) {
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
        if (!std::isxdigit(c)) return std::nullopt;
        const int nibble = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<uint8_t>((high << 4) | nibble));
            high = -1;
        }
    }
    if (high >= 0) return std::nullopt;
    return bytes;
}

// The rules statements of every definition of the DDF text.
bool ReadDDFRules(const std::string& text, std::vector<DefinitionRules>& definitions, std::string& error)
{
    std::vector<std::string> pending;
    std::string token;
    bool quoted = false, escaped = false;
    auto endToken = [&] {
        if (!token.empty()) pending.push_back(token);
        token.clear();
    };
    for (char c : text) {
        if (escaped) {
            escaped = false;
            if (c == '\r' || c == '\n') continue;
            if (quoted || (c != '\t' && c != ' ' && c != ',' && c != ';')) {
                token.push_back(c);
                continue;
            }
        } else if (c == '\\') {
            escaped = true;
            continue;
        } else if (c == '"' || c == '\'') {
            quoted = !quoted;
            token.push_back('\0');
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (!quoted && (c == '\t' || c == ' ' || c == ',' || c == ';')) {
            endToken();
            if (c != ';' || pending.empty()) continue;
            const std::string keyword = Lower(pending.back());
            const std::string value = pending.size() > 1 ? pending[pending.size() - 2] : std::string();
            if (keyword == "recorddefinition") {
                definitions.push_back({Unquote(value), {}, {}});
            } else if ((keyword == "rulesetdata2" || keyword == "rulesetdata") && !definitions.empty()) {
                auto block = DecodeHex(value);
                if (!block) {
                    error = "the rules of \"" + definitions.back().name + "\" are not hexadecimal text of whole bytes";
                    return false;
                }
                DefinitionRules& d = definitions.back();
                if (keyword == "rulesetdata2") {
                    d.inUse = std::move(block);
                } else {
                    d.second = block;
                    if (!d.inUse || d.inUse->empty()) d.inUse = std::move(block);
                }
            }
            pending.clear();
            continue;
        }
        token.push_back(c);
    }
    return true;
}

std::string PlatformToUTF8(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    return text.GetUTF8String();
}

const char* StatusText(int16_t status)
{
    switch (status) {
    case kRuleStoreVersionTooNew: return "a newer version than this tool reads";
    case kRuleStoreBlockDamaged: return "damaged";
    default: return "out of memory";
    }
}

// Prints the rules of one block; false when it was refused.
bool PrintRules(const std::vector<uint8_t>& block, const std::string& heading)
{
    if (block.empty()) {
        std::printf("%s: no rules\n", heading.c_str());
        return true;
    }
    RuleCollection collection;
    const int16_t status = ReadRuleCollectionBlock(block.data(), block.size(), collection);
    if (status != 0) {
        std::printf("%s: the rules block of %zu bytes is refused (%s, status %d)\n", heading.c_str(), block.size(),
                    StatusText(status), status);
        return false;
    }
    std::printf("%s: set \"%s\", %zu rule%s\n", heading.c_str(), PlatformToUTF8(collection.name).c_str(),
                collection.sets.size(), collection.sets.size() == 1 ? "" : "s");
    for (const RuleSet& set : collection.sets) {
        PMString text;
        BuildRuleSetDescription(set, true, true, 0, text);
        std::printf("\n%s\n(%s rule, %s)\n", text.GetUTF8String().c_str(), RuleKindText(set.kind).GetUTF8String().c_str(),
                    set.chain == 1 ? "the first match only" : "every match");
    }
    return true;
}

bool ReadFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: rulestool FILE.ddf [DEFINITION]\n"
                 "       rulestool --block FILE\n"
                 "       rulestool --hex FILE\n"
                 "       rulestool --help | --version\n"
                 "  prints the rules of each definition of a DDF file (or of DEFINITION) as rule text, or those of a\n"
                 "  rules store block read from FILE as bytes (--block) or as hexadecimal text (--hex)\n");
}

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "rulestool: %s\n", problem.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace

static int Main(int argc, char** argv)
{
    if (argc < 2) return Usage("no file given");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("rulestool %s\n", VELDSPINNER_VERSION);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-' && !(i == 1 && (arg == "--block" || arg == "--hex")))
            return Usage("unknown option '" + arg + "'");
    }
    // The rule kinds' texts come from Corvale's own string table.
    StringTables::Get().AddTable(kCorvalePluginID, kCorvaleResources.strings);
    const std::string first = argv[1];
    std::string bytes;
    if (first == "--block" || first == "--hex") {
        if (argc != 3) return Usage(first + " takes one FILE");
        if (!ReadFile(argv[2], bytes)) {
            std::fprintf(stderr, "rulestool: %s cannot be read: %s\n", argv[2], std::strerror(errno));
            return 1;
        }
        std::vector<uint8_t> block(bytes.begin(), bytes.end());
        if (first == "--hex") {
            auto decoded = DecodeHex(bytes);
            if (!decoded) {
                std::fprintf(stderr, "rulestool: %s is not hexadecimal text of whole bytes\n", argv[2]);
                return 1;
            }
            block = std::move(*decoded);
        }
        return PrintRules(block, argv[2]) ? 0 : 1;
    }
    if (argc > 3) return Usage("too many arguments");
    if (!ReadFile(argv[1], bytes)) {
        std::fprintf(stderr, "rulestool: %s cannot be read: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::vector<DefinitionRules> definitions;
    std::string error;
    if (!ReadDDFRules(bytes, definitions, error)) {
        std::fprintf(stderr, "rulestool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const char* wanted = argc == 3 ? argv[2] : nullptr;
    bool allRead = true;
    bool found = false;
    for (const DefinitionRules& d : definitions) {
        if (wanted && d.name != wanted) continue;
        found = true;
        allRead = PrintRules(d.inUse.value_or(std::vector<uint8_t>()), "definition \"" + PlatformToUTF8(d.name) + "\"") && allRead;
        std::printf("\n");
    }
    if (!found) {
        std::fprintf(stderr, "rulestool: %s: no definition%s%s\n", argv[1], wanted ? " " : "", wanted ? wanted : "");
        return 1;
    }
    return allRead ? 0 : 1;
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("rulestool", Main, argc, argv); }
