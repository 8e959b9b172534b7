// The document-information JSON text read back by Python's json module (strict: a raw control character in a
// string is an error) and by jq: on a document with links, frames, pages and a rule tag whose status holds
// quotes, a backslash and control characters, laid out in one line and over lines, it parses, matches the
// schema of the format (keys, their order, types and the closed sets of values) and gives back every value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ProgramRun.h"
#include "main/plugin/tests/DocumentInfoJsonTestSupport.h"

namespace DocumentInfoJsonOracleTestFile {

namespace {

// Checks the text against a subset of JSON Schema (type, enum, minimum, minLength, required, properties with
// their order, additionalProperties false, items) and refuses duplicate keys; prints "ok" and a summary.
constexpr const char* kChecker = R"(import json, sys
def pairs(items):
    keys = [k for k, _ in items]
    if len(keys) != len(set(keys)):
        raise ValueError('duplicate key in %r' % keys)
    return dict(items)
def check(value, schema, path):
    kinds = {'object': dict, 'array': list, 'string': str, 'integer': int}
    kind = schema.get('type')
    if kind and (not isinstance(value, kinds[kind]) or isinstance(value, bool)):
        raise ValueError('%s: not %s' % (path, kind))
    if 'enum' in schema and value not in schema['enum']:
        raise ValueError('%s: %r not allowed' % (path, value))
    if 'minimum' in schema and value < schema['minimum']:
        raise ValueError('%s: below minimum' % path)
    if 'minLength' in schema and len(value) < schema['minLength']:
        raise ValueError('%s: too short' % path)
    if kind == 'object':
        props = schema.get('properties', {})
        for key in schema.get('required', []):
            if key not in value:
                raise ValueError('%s: %s missing' % (path, key))
        if schema.get('additionalProperties') is False:
            for key in value:
                if key not in props:
                    raise ValueError('%s: %s not expected' % (path, key))
        order = [k for k in props if k in value]
        if order != list(value):
            raise ValueError('%s: keys out of order %r' % (path, list(value)))
        for key, sub in value.items():
            check(sub, props.get(key, {}), path + '.' + key)
    if kind == 'array':
        for i, item in enumerate(value):
            check(item, schema.get('items', {}), '%s[%d]' % (path, i))
with open(sys.argv[2], encoding='utf-8') as f:
    schema = json.load(f)
with open(sys.argv[1], encoding='utf-8') as f:
    doc = json.load(f, object_pairs_hook=pairs, strict=True)
check(doc, schema, '$')
info = doc['documentInfo']
print('ok', info['name'], info['ddf']['name'])
for link in info['ddf']['variableLinks']:
    print('link', link['name'], link['fieldNumber'], link['textLinkRefCount'], link['pictureLinkRefCount'],
          ','.join('%s/%d/%d' % (r['name'], r['criteriaRefCount'], r['actionRefCount']) for r in link['ruleRefs']))
for rule in info['ddf']['rules']:
    print('rule', rule['name'], rule.get('type', '-'), rule['refCount'])
for row in info['tagsReport']['variableLinks']:
    print('row', row['name'], row['ruleName'] or '-', row['page'], row['pageType'])
for tag in info['tagsReport']['rules']:
    print('tag', tag['name'], tag['type'], tag['page'], tag['status'].encode('utf-8').hex())
)";

// What kChecker prints for the fixture, the same for both layouts. A link line gives name, field
// number, text references, picture references and then its rules as name/criteria/action, so
// "Gold/0/1" is a rule that names the link in one action and in no criterion. A "-" stands for a
// rule without a type or a row without a rule name. The blank at the end of the Spare line is
// needed: Python's print puts its separator before the empty list of rules too. The tag's status
// is in hexadecimal, which keeps its control characters from disturbing the comparison by lines.
constexpr const char* kWant =
    "ok Untitled Members\n"
    "link Note 3 1 0 Gold/1/0\n"
    "link Plan 2 1 2 Gold/0/1\n"
    "link Spare -1 0 0 \n"
    "link Town 4 0 1 Boxes/1/0\n"
    "rule Gold Link 1\n"
    "rule Boxes Frame 1\n"
    "rule Pages Page 0\n"
    "rule Odd - 0\n"
    "rule Idle Link 0\n"
    "row Plan - 1 Document\n"
    "row Note - 1 Document\n"
    "row Plan Gold 1 Document\n"
    "row Plan - 1 Document\n"
    "row Town - 2 Document\n"
    "tag Boxes Frame 2 4f4b205c2271756f74656422090120656e64\n";

// Two lowercase digits per byte, so that a failed comparison of control characters shows them
// readably.
std::string Hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned because they index the digit table: 0xC5 gives 12 and 5,
    // hence "c5". As a signed char it would be -59, and the shift would give the index -4.
    for (const unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

class DocumentInfoJsonOracleTest : public DocumentInfoJsonTest {
protected:
    // Returns the path for the command line. An existing file of that name is replaced, so a test
    // may use one name for several texts.
    std::string WriteText(const std::string& text, const std::string& name)
    {
        const std::string path = (TempFolder() / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a tool opens the file. Binary mode keeps the line ends as the text has them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// Runs the same request once for each layout and holds both texts against the one schema and the
// one summary, so line breaks may change nothing but the white space between the tokens.
TEST_F(DocumentInfoJsonOracleTest, PythonReadsTheTextAndItMatchesTheSchema)
{
    REQUIRE_TOOL("python3");
    DocInfoRulesDouble rules;
    MakeFixture(rules);
    // A failed ASSERT inside MakeFixture leaves that function alone; without this check the test
    // would go on with a half-built document.
    if (HasFatalFailure()) return;
    // The order of the rows in kWant is compared under this setting, so it is made before the text
    // is asked for.
    GetMergePrefs().framesFirst = 0;
    const std::string schema = std::string(VELDSPINNER_SOURCE_DIR) + "/main/plugin/tests/data/document-info.schema.json";
    for (const int16_t newlines : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(newlines);
        // The last option is the layout under test; the other four stay absent, so the whole
        // document is expected, unused links and rules included.
        const Answer got = Ask(&fDocument, {kAbsent, kAbsent, kAbsent, kAbsent, newlines});
        ASSERT_EQ(got.result, 0);
        const std::string path = WriteText(got.text, "info.json");
        // With "-c" Python counts the arguments after the program from 1: the text is sys.argv[1]
        // and the schema sys.argv[2]. A ValueError from the checker ends Python with a nonzero
        // exit code.
        const ProgramRun run = RunTool({"python3", "-c", kChecker, path, schema});
        EXPECT_EQ(run.exitCode, 0) << run.output << "\n" << got.text;
        EXPECT_EQ(run.output, kWant) << got.text;
    }
}

// Reads chosen values through a second parser, with the first option set to 1. Compared with
// kWant, the entries without references are gone: Spare among the links, and Pages, Odd and Idle
// among the rules. The five rows of the tags report stay.
TEST_F(DocumentInfoJsonOracleTest, JqReadsEveryValueBack)
{
    REQUIRE_TOOL("jq");
    DocInfoRulesDouble rules;
    MakeFixture(rules);
    if (HasFatalFailure()) return;
    // The expected status comes from the rules double itself, so the last comparison follows the
    // fixture if its text changes.
    const std::string status = rules.tags[0].status;
    const Answer got = Ask(&fDocument, {1, kAbsent, kAbsent, kAbsent, 1});
    ASSERT_EQ(got.result, 0);
    const std::string path = WriteText(got.text, "info.json");
    struct Case {
        const char* filter;
        std::string want;
    };
    // Each filter ends in a string, which "-r" prints without quotes. The status goes through
    // @json instead, which escapes it again and so makes the backslash, the quotes and the control
    // characters visible as text.
    const Case kCases[] = {
        {".documentInfo.ddf.variableLinks | map(.name) | join(\",\")", "Note,Plan,Town"},
        {".documentInfo.ddf.rules | map(.name + \"=\" + (.refCount | tostring)) | join(\",\")", "Gold=1,Boxes=1"},
        {".documentInfo.tagsReport.variableLinks | length | tostring", "5"},
        {".documentInfo.tagsReport.rules[0].status | @json", "\"OK \\\\\\\"quoted\\\"\\t\\u0001 end\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.filter);
        const ProgramRun run = RunTool({"jq", "-r", c.filter, path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // With "-r" jq ends its output with a line end, which the wanted values leave out.
        EXPECT_EQ(run.output, c.want + "\n");
    }
    // The raw value, byte for byte.
    const ProgramRun raw = RunTool({"jq", "-j", ".documentInfo.tagsReport.rules[0].status", path});
    // "-j" prints the string with no line end after it, so the output can be compared whole with
    // the status.
    EXPECT_EQ(raw.exitCode, 0);
    EXPECT_EQ(Hex(raw.output), Hex(status));
}

}  // namespace

}  // namespace DocumentInfoJsonOracleTestFile
