// The asset package read back by outside tools: the log "Assets.xml" is well-formed for xmllint and valid against a
// schema written from its format (the element, its four attributes in order, the closed set of statuses), also
// when the record data held control characters, markup characters and letters outside ASCII; and every copied
// file is byte for byte its source (cmp), two same-named sources included.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/AssetLists.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/reports/AssetPackaging.h"

namespace AssetPackageOracleTestFile {

namespace {

namespace fs = std::filesystem;

// The log's format: one root "assets" holding "asset" elements, each empty with name, src, dest and status.
constexpr const char* kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="assets">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="asset" minOccurs="0" maxOccurs="unbounded">
          <xs:complexType>
            <xs:attribute name="name" type="xs:string" use="required"/>
            <xs:attribute name="src" type="xs:string" use="required"/>
            <xs:attribute name="dest" type="xs:string" use="required"/>
            <xs:attribute name="status" use="required">
              <xs:simpleType>
                <xs:restriction base="xs:string">
                  <xs:enumeration value="OK"/>
                  <xs:enumeration value="MISSING"/>
                  <xs:enumeration value="IOERROR"/>
                </xs:restriction>
              </xs:simpleType>
            </xs:attribute>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

class AssetPackageOracleTest : public LumenfieldHostTest {
protected:
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const fs::path path = TempFolder() / relative;
        fs::create_directories(path.parent_path());
        WriteWholeFile(path, bytes);
        return path.string();
    }
};

TEST_F(AssetPackageOracleTest, TheLogIsValidXMLAndEveryCopyIsItsSource)
{
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("cmp");
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 7 % 256);
    const std::string sources[] = {Write("a/photo.jpg", binary), Write("b/photo.jpg", binary.substr(100)),
                                   Write("c/Zoë & co.tif", "tiff bytes")};
    AddAssetFile("photo.jpg", sources[0], 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile("./b/photo.jpg", sources[1], 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile("Zoë & co.tif", sources[2], 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile(std::string("bell\x07tab\tline\nend \"quoted\" <b>\xFF.png"), "", 1, 0, 0, nullptr, nullptr, nullptr);
    AddAssetFile("gone.png", (TempFolder() / "gone.png").string(), 1, 0, 0, nullptr, nullptr, nullptr);

    const std::string log = (TempFolder() / "package" / "Assets.xml").string();
    ASSERT_EQ(CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0), 0);
    const std::string schema = Write("assets.xsd", kSchema);

    const ProgramRun wellFormed = RunTool({"xmllint", "--noout", log});
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.output;
    const ProgramRun valid = RunTool({"xmllint", "--noout", "--schema", schema, log});
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    // The record data's tab and line end come back as they were; the bell and the broken byte as U+FFFD.
    const ProgramRun names = RunTool({"xmllint", "--xpath", "string(/assets/asset[4]/@name)", log});
    EXPECT_EQ(names.output, "bell\xEF\xBF\xBDtab\tline\nend \"quoted\" <b>\xEF\xBF\xBD.png\n");
    const ProgramRun statuses = RunTool({"xmllint", "--xpath", "/assets/asset/@status", log});
    EXPECT_EQ(statuses.output, " status=\"OK\"\n status=\"OK\"\n status=\"OK\"\n status=\"MISSING\"\n status=\"IOERROR\"\n");

    const fs::path package = TempFolder() / "package";
    const std::pair<std::string, fs::path> copies[] = {{sources[0], package / "photo.jpg"},
                                                       {sources[1], package / "photo-2.jpg"},
                                                       {sources[2], package / "Zoë & co.tif"}};
    for (const auto& [source, copy] : copies) {
        SCOPED_TRACE(copy.string());
        const ProgramRun same = RunTool({"cmp", source, copy.string()});
        EXPECT_EQ(same.exitCode, 0) << same.output;
    }
}

}  // namespace

}  // namespace AssetPackageOracleTestFile
