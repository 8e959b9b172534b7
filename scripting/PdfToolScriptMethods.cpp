// The script methods of the PDF tools: joining, page deletion, imposition, template fields, page information,
// embedded files and text stamping. Each answers the tool's status first.
#include <string>

#include "scripting/ScriptMethodSupport.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptingProgress.h"
#include "scripting/pdftools/EmbeddedFileData.h"
#include "scripting/pdftools/Imposer.h"
#include "scripting/pdftools/ImpositionJob.h"
#include "scripting/pdftools/PageTools.h"
#include "scripting/pdftools/PdfFileInfo.h"
#include "scripting/pdftools/TemplateFields.h"
#include "scripting/pdftools/TextStamp.h"

using namespace scriptmethods;

namespace {



// Turns UTF-8 bytes from the tools into a script text. Ill-formed input is replaced, not refused,
// so a byte such as 0xFF can't be recovered from the answer. HandleGetPDFEmbeddedFile sends file
// contents through here, so contents that are not UTF-8 text reach the script altered.
ScriptData UTF8Text(const std::string& bytes)
{
    PMString text;
    text.SetCString(bytes);  // ill-formed sequences become U+FFFD
    return ScriptData::Text(text);
}

}  // namespace

// Joins two files in one tool call. The three page counts start at 0, so a count the tool does not
// fill in reaches the script as 0 beside the status.
ErrorCode HandleConcatenatePDF(ScriptID method, ScriptRequestData& data)
{
    IDFile first, second, output;
    int32_t documentParts = 0, noCompression = 0;
    READ(data.ExtractFile(ID("spdf"), first));
    READ(data.ExtractFile(ID("spd2"), second));
    READ(data.ExtractInt32(ID("idpt"), documentParts, kOptional));
    READ(data.ExtractInt32(ID("ncmp"), noCompression, kOptional));
    READ(data.ExtractFile(ID("dpdf"), output, kOptional));
    int32_t firstPages = 0, secondPages = 0, resultPages = 0;
    const int16_t status = QVRConcatenatePDFFiles(first.GetPath(), second.GetPath(), documentParts, noCompression,
                                                  output.GetPath(), &firstPages, &secondPages, &resultPages);
    AnswerList(data, method, {Integer(status), Integer(firstPages), Integer(secondPages), Integer(resultPages)});
    return kSuccess;
}

// The page range is required and goes to the tool as the script wrote it, in UTF-8; reading its
// syntax is left to QVRDeletePDFFilePages. The two counts answered are the pages before and after
// the deletion.
ErrorCode HandleDeletePDFPages(ScriptID method, ScriptRequestData& data)
{
    IDFile pdf, output;
    PMString range;
    int32_t documentParts = 0, noCompression = 0, alerts = 0;
    READ(data.ExtractFile(ID("spdf"), pdf));
    READ(data.ExtractText(ID("pgrg"), range));
    READ(data.ExtractInt32(ID("idpt"), documentParts, kOptional));
    READ(data.ExtractInt32(ID("ncmp"), noCompression, kOptional));
    READ(data.ExtractInt32(ID("drge"), alerts, kOptional));
    READ(data.ExtractFile(ID("dpdf"), output, kOptional));
    std::string pages = range.GetUTF8String();
    int32_t before = 0, after = 0;
    const int16_t status = QVRDeletePDFFilePages(pdf.GetPath(), pages, documentParts, noCompression, alerts,
                                                 output.GetPath(), &before, &after);
    AnswerList(data, method, {Integer(status), Integer(before), Integer(after)});
    return kSuccess;
}

// Here the output file is required: dpdf is read without kOptional, unlike in the joining,
// deleting, embedding and stamping methods.
ErrorCode HandleImposePDF(ScriptID method, ScriptRequestData& data)
{
    IDFile templateFile, source, output;
    READ(data.ExtractFile(ID("tpdf"), templateFile));
    READ(data.ExtractFile(ID("spdf"), source));
    READ(data.ExtractFile(ID("dpdf"), output));
    ImpositionOptions options;
    // Ties a four-letter id to the option it fills. The array reference accepts just four
    // characters plus the terminator, and value refers into options, so extracting a parameter
    // writes the option directly.
    struct IntegerOption {
        const char (&id)[5];
        int32_t& value;
    };
    const IntegerOption integers[] = {
        {"styp", options.kind},          {"dplx", options.duplex},          {"rows", options.rows},
        {"cols", options.columns},       {"rsrt", options.reverse},         {"sequ", options.sequencing},
        {"padl", options.padding},       {"idpt", options.documentParts},   {"ncmp", options.noCompression},
        {"pcrp", options.cropOption},    {"popt", options.optimize},        {"ppct", options.pagesPerBooklet},
        {"crpm", options.creepMode},     {"pppp", options.blankPosition},   {"oppc", options.pagesPerGroup},
        {"tipl", options.layerPlacement}, {"cgpc", options.groupsPerStack},
    };
    // An absent parameter leaves the default that ImpositionOptions gave the field. To read a
    // further integer option, add a row above.
    for (const IntegerOption& option : integers) READ(data.ExtractInt32(MakeScriptID(option.id), option.value, kOptional));
    READ(data.ExtractReal(ID("crpv"), options.creep, kOptional));
    int32_t sourcePages = 0, outputPages = 0;
    // Made after the parameters are read. The tool gets its address, so it has to outlive the
    // call.
    ScriptingToolProgress progress;
    const int16_t status = QVRImposePDFFile(templateFile.GetPath(), source.GetPath(), output.GetPath(), options,
                                            &sourcePages, &outputPages, &progress);
    AnswerList(data, method, {Integer(status), Integer(sourcePages), Integer(outputPages)});
    return kSuccess;
}

ErrorCode HandleManageTemplateFields(ScriptID method, ScriptRequestData& data)
{
    IDFile templateFile;
    int32_t cellFields = 0, slugFields = 0;
    READ(data.ExtractFile(ID("tpdf"), templateFile));
    READ(data.ExtractInt32(ID("simf"), cellFields, kOptional));
    READ(data.ExtractInt32(ID("sslf"), slugFields, kOptional));
    // The template file is the one required parameter; both field settings go out as 0 when the
    // script leaves them out. The tool's status is the whole answer.
    AnswerList(data, method,
               {Integer(QVRManageImpositionTemplateFile(templateFile.GetPath(), cellFields, slugFields, std::string()))});
    return kSuccess;
}

ErrorCode HandleGetPDFInfo(ScriptID method, ScriptRequestData& data)
{
    IDFile pdf;
    // Without pnum the tool is asked about page 1.
    int32_t page = 1;
    READ(data.ExtractFile(ID("spdf"), pdf));
    READ(data.ExtractInt32(ID("pnum"), page, kOptional));
    std::string json;
    const int16_t status = GetPDFFileInfo(pdf.GetPath(), page, json);
    // A failure still answers two values, the second an empty text, so a script can read both
    // positions whatever the status.
    AnswerList(data, method, {Integer(status), UTF8Text(status == 0 ? json : std::string())});
    return kSuccess;
}

ErrorCode HandleGetPDFEmbeddedFile(ScriptID method, ScriptRequestData& data)
{
    IDFile pdf;
    PMString name;
    READ(data.ExtractFile(ID("spdf"), pdf));
    READ(data.ExtractText(ID("emfn"), name));
    std::string bytes;
    const int16_t status = QVRGetPDFEmbeddedFileData(pdf.GetPath(), name.GetUTF8String(), bytes);
    // Bytes gathered before a failure are dropped: they are answered only when the status is 0.
    AnswerList(data, method, {Integer(status), UTF8Text(status == 0 ? bytes : std::string())});
    return kSuccess;
}

// The content arrives as script text and is embedded as its UTF-8 bytes, which
// HandleGetPDFEmbeddedFile can turn back into the same text.
ErrorCode HandleSetPDFEmbeddedFile(ScriptID method, ScriptRequestData& data)
{
    IDFile pdf, output;
    PMString name, content;
    bool compress = false;
    READ(data.ExtractFile(ID("spdf"), pdf));
    READ(data.ExtractText(ID("emfn"), name));
    READ(data.ExtractText(ID("emfd"), content));
    READ(data.ExtractBoolean(ID("cefd"), compress, kOptional));
    READ(data.ExtractFile(ID("dpdf"), output, kOptional));
    AnswerList(data, method, {Integer(QVRSetPDFEmbeddedFileData(pdf.GetPath(), name.GetUTF8String(), content.GetUTF8String(),
                                                                compress ? 1 : 0, output.GetPath()))});
    return kSuccess;
}

// The changes come as JSON text in chan, which is required and passed on unparsed. The message is
// optional and goes out empty when absent.
ErrorCode HandleStampPDF(ScriptID method, ScriptRequestData& data)
{
    IDFile pdf, output;
    PMString json, message;
    int32_t noCompression = 0;
    READ(data.ExtractFile(ID("spdf"), pdf));
    READ(data.ExtractText(ID("chan"), json));
    READ(data.ExtractText(ID("pmsg"), message, kOptional));
    READ(data.ExtractInt32(ID("ncmp"), noCompression, kOptional));
    READ(data.ExtractFile(ID("dpdf"), output, kOptional));
    // Must stay alive through the tool call below, which is given its address.
    ScriptingToolProgress progress;
    AnswerList(data, method, {Integer(QVRModifyPDFFile(pdf.GetPath(), json.GetUTF8String(), output.GetPath(),
                                                       message.GetUTF8String(), noCompression, &progress))});
    return kSuccess;
}
