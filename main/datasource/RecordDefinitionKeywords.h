// The keywords of DDF text, one row each, shared by the parser (which looks each statement's keyword up here)
// and the writer (which writes the same spellings). A new keyword is one new row of DDF_KEYWORDS; the parser
// and the writer then handle DDFKeyword::k<Name> where it belongs. Keywords match whatever their case.
#pragma once

#include <string_view>

// X(Name, "spelling"): DDFKeyword::k<Name> is written "spelling".
#define DDF_KEYWORDS(X)                                                                                                \
    /* definition */                                                                                                   \
    X(RecordDefinition, "recordDefinition")                                                                            \
    X(Signature, "signature")                                                                                          \
    X(FieldName, "fieldName")                                                                                          \
    X(MaxFields, "maxFields")                                                                                          \
    X(KeyField, "keyField")                                                                                            \
    X(UseKeyfieldCase, "useKeyfieldCase")                                                                              \
    X(LastUpdate, "lastUpdate")                                                                                        \
    X(DatabasePath, "databasePath")                                                                                    \
    X(DatabaseFullPath, "databaseFullPath")                                                                            \
    X(OdbcDataSourceName, "odbcDataSourceName")                                                                        \
    X(OdbcUserId, "odbcUserId")                                                                                        \
    X(OdbcPassword, "odbcPassword")                                                                                    \
    X(HttpDataSourceName, "httpDataSourceName")                                                                        \
    X(HttpUserId, "httpUserId")                                                                                        \
    X(HttpPassword, "httpPassword")                                                                                    \
    X(DataAccessMode, "dataAccessMode")                                                                                \
    X(DataType, "dataType")                                                                                            \
    X(FileType, "fileType")                                                                                            \
    X(OsType, "osType")                                                                                                \
    X(FDelimiter, "fDelimiter")                                                                                        \
    X(FieldDelimiter, "fieldDelimiter")                                                                                \
    X(RecordDelimiter, "recordDelimiter")                                                                              \
    X(TextQualifier, "textQualifier")                                                                                  \
    X(AutoDetectTextQualifier, "autoDetectTextQualifier")                                                              \
    X(VtTranslation, "vtTranslation")                                                                                  \
    X(TransTable, "transTable")                                                                                        \
    X(BsrSet, "bsrSet")                                                                                                \
    X(RuleSet, "ruleSet")                                                                                              \
    X(RuleSetData, "ruleSetData")                                                                                      \
    X(RuleSetData2, "ruleSetData2")                                                                                    \
    X(SqlPrologue, "sqlPrologue")                                                                                      \
    X(SqlEpilogue, "sqlEpilogue")                                                                                      \
    X(SqlRowCount, "sqlRowCount")                                                                                      \
    X(ReqPrologue, "reqPrologue")                                                                                      \
    X(ReqEpilogue, "reqEpilogue")                                                                                      \
    X(ReqRowCount, "reqRowCount")                                                                                      \
    X(PictureSearch, "pictureSearch")                                                                                  \
    X(SearchCriteria, "searchCriteria")                                                                                \
    X(ExtractionRecord, "extractionRecord")                                                                            \
    X(StyleRecord, "styleRecord")                                                                                      \
    /* picture search, field search, currency format */                                                                \
    X(Enable, "enable")                                                                                                \
    X(SearchPath, "searchPath")                                                                                        \
    X(SubDirs, "subDirs")                                                                                              \
    X(String, "string")                                                                                                \
    /* variable link */                                                                                                \
    X(Field, "field")                                                                                                  \
    X(Type, "type")                                                                                                    \
    X(PdfExportType, "pdfExportType")                                                                                  \
    X(Nodata, "nodata")                                                                                                \
    X(Deleteline, "deleteline")                                                                                        \
    X(Missingasset, "missingasset")                                                                                    \
    X(ImportFilter, "importFilter")                                                                                    \
    X(ArticleImportFilter, "articleImportFilter")                                                                      \
    X(PicturePosition, "picturePosition")                                                                              \
    X(HAlign, "hAlign")                                                                                                \
    X(VAlign, "vAlign")                                                                                                \
    X(PictureBoxAction, "pictureBoxAction")                                                                            \
    X(ImportPosition, "importPosition")                                                                                \
    X(Locked, "locked")                                                                                                \
    X(MailMerge, "mailMerge")                                                                                          \
    X(IgnoreLink, "ignoreLink")                                                                                        \
    X(AssociateMe, "associateMe")                                                                                      \
    X(Shared, "shared")                                                                                                \
    X(Prefix, "prefix")                                                                                                \
    X(Suffix, "suffix")                                                                                                \
    X(Notes, "notes")                                                                                                  \
    X(Nodatastring, "nodatastring")                                                                                    \
    X(Missingassetstring, "missingassetstring")                                                                        \
    X(UseColorAttr, "useColorAttr")                                                                                    \
    X(MagicKey, "magicKey")                                                                                            \
    X(DataFunction, "dataFunction")                                                                                    \
    X(DataFormat, "dataFormat")                                                                                        \
    X(SqlFragment, "sqlFragment")                                                                                      \
    X(ReqFragment, "reqFragment")                                                                                      \
    X(XpressTags, "xpressTags")                                                                                        \
    X(ResetStyles, "resetStyles")                                                                                      \
    X(Isafile, "isafile")                                                                                              \
    X(AddPicBoxToGroup, "addPicBoxToGroup")                                                                            \
    X(IgnoreFilenameExtension, "ignoreFilenameExtension")                                                              \
    /* search criteria */                                                                                              \
    X(Context, "context")                                                                                              \
    X(CaseSense, "caseSense")                                                                                          \
    X(FieldSearch, "fieldSearch")                                                                                      \
    /* style record, price and currency formats */                                                                     \
    X(CheckPrice, "checkPrice")                                                                                        \
    X(Price, "price")                                                                                                  \
    X(Currency, "currency")                                                                                            \
    X(Format, "format")                                                                                                \
    X(Underline, "underline")                                                                                          \
    X(UseRadix, "useRadix")                                                                                            \
    X(DeleteRadix, "deleteRadix")                                                                                      \
    X(SpecialCents, "specialCents")                                                                                    \
    X(KernCents, "kernCents")                                                                                          \
    X(XpressTagString, "xpressTagString")                                                                              \
    X(InsAfter, "insAfter")                                                                                            \
    X(Superior, "superior")                                                                                            \
    X(SizeSymbol, "sizeSymbol")                                                                                        \
    X(KernSymbol, "kernSymbol")

// The values run in the order of the rows: kUnknown is 0, kRecordDefinition 1, kSignature 2,
// kFieldName 3 and so on. The spelling table is indexed by these values, so kUnknown has to stay
// first and no enumerator may be given a number of its own. A row put in the middle renumbers
// those after it, which does no harm as long as the numbers are not kept outside the program.
enum class DDFKeyword {
    // Being 0, this is also what a value-initialized DDFKeyword holds. The parser leaves a
    // statement with this keyword unhandled, so its tokens stay pending.
    kUnknown,  // no keyword: a word the table does not hold, or a line that ends without one
// Pastes k before the row's name and ignores the spelling, so Signature gives kSignature. Two rows
// with the same name therefore fail to compile, while two rows with the same spelling would
// compile and the lookup would return the earlier one.
#define DDF_KEYWORD_NAME(name, spelling) k##name,
    // A word used in several places of DDF text has one row, and the parser decides its meaning
    // from the record it is in: "enable" serves picture searches, field searches and currency
    // formats, and "prefix" serves both extraction records and search criteria. Comments between
    // the rows need the slash-star form, since a line comment would swallow the continued lines
    // after it.
    DDF_KEYWORDS(DDF_KEYWORD_NAME)
#undef DDF_KEYWORD_NAME
};

// The keyword as it is written; empty for kUnknown.
std::string_view DDFKeywordText(DDFKeyword keyword);
// The keyword that a word spells in any case, or kUnknown.
DDFKeyword LookUpDDFKeyword(std::string_view word);
// Equal when equal but for the case of ASCII letters, the way DDF compares keywords and words like "true".
bool EqualDDFWordsNoCase(std::string_view a, std::string_view b);
