/*
 * Creates text fields in the open PDF and finds, removes and lists its form fields.
 * CreateTextField makes sure the form dictionary and a font resource exist, builds one dictionary
 * that is both field and widget, and enters it in the page's /Annots and the form's /Fields.
 * Remove has to undo both entries, so it gathers the widgets of the matching fields, filters the
 * pages and then drops the fields. Lookups go through a qpdf form helper built anew in each call.
 */
#include "platform/pdfkit/PdfFormFields.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include <cmath>
#include <set>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentImpl.h"
#include "platform/pdfkit/PdfFontCatalog.h"

namespace {

// Each channel is written with at most four decimals and without trailing zeros: 0.33333 becomes
// 0.3333. The range is not checked here.
QPDFObjectHandle ColorArray(const PdfRgb& color)
{
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{QPDFObjectHandle::newReal(color.r, 4, true),
                                                                    QPDFObjectHandle::newReal(color.g, 4, true),
                                                                    QPDFObjectHandle::newReal(color.b, 4, true)});
}

// The document's form dictionary, made when it has none.
QPDFObjectHandle AcroForm(QPDF& qpdf)
{
    QPDFObjectHandle root = qpdf.getRoot();
    QPDFObjectHandle form = root.getKey("/AcroForm");
    if (!form.isDictionary()) {
        form = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/AcroForm", form);
    }
    // An existing form dictionary may lack /Fields, and CreateTextField appends to that array
    // without testing it again.
    if (!form.getKey("/Fields").isArray()) form.replaceKey("/Fields", QPDFObjectHandle::newArray());
    return form;
}

// The resource name of a font in the form's default resources, added when it is not there.
std::string FontResourceName(QPDFObjectHandle form, const std::string& family)
{
    // Missing levels of /DR and /Font are filled in on the way down, and existing ones are kept,
    // since other fields may name fonts in them.
    QPDFObjectHandle resources = form.getKey("/DR");
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        form.replaceKey("/DR", resources);
    }
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) {
        fonts = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
    }
    std::string baseFont = PdfFontCatalog::ResolvedPostScriptName(family);
    // No match was found, or there is no text engine: the field still needs a font name.
    if (baseFont.empty()) baseFont = "Helvetica";
    // Blanks, PDF delimiters, % and # would end the name or need escaping, so they become hyphens:
    // "My Font" gives "My-Font". Bytes outside ASCII are caught whether char is signed (negative,
    // so below the blank) or unsigned (above '~').
    for (char& c : baseFont)
        if (c <= ' ' || c > '~' || std::string_view("()<>[]{}/%#").find(c) != std::string_view::npos) c = '-';
    // A font with the same /BaseFont is reused, so several fields of one family share one
    // resource.
    for (const std::string& key : fonts.getKeys())
        if (DictKey(fonts.getKey(key), "/BaseFont").isNameAndEquals("/" + baseFont)) return key;
    std::string name;
    // The empty name forces the first round; after that the loop runs while the key is taken: with
    // /VF0 present the result is /VF1.
    for (int n = 0; name.empty() || fonts.hasKey(name); ++n) name = "/VF" + std::to_string(n);
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseFont));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    fonts.replaceKey(name, font);
    return name;
}

}  // namespace

PdfKitStatus PdfFormFields::CreateTextField(const PdfTextField& field)
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    // The finite test also refuses NaN, which would pass the comparison with 0. A size of 0 is
    // allowed.
    if (field.name.empty() || !std::isfinite(field.fontSize) || field.fontSize < 0) return PdfKitStatus::kBadArgument;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        // The page is looked up before the form is touched, so a wrong page number adds neither a
        // form dictionary nor a font.
        QPDFObjectHandle page = PageObject(impl, field.page);
        if (page.isNull()) return PdfKitStatus::kNoSuchPage;
        QPDFObjectHandle form = AcroForm(*impl.qpdf);
        form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
        const std::string font = FontResourceName(form, field.fontFamily);

        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
        dict.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
        dict.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.name));
        dict.replaceKey("/Rect", RectArray(field.rect));
        dict.replaceKey("/F", QPDFObjectHandle::newInteger(4));  // printed
        dict.replaceKey("/P", page);
        dict.replaceKey("/Ff", QPDFObjectHandle::newInteger(field.flags));
        dict.replaceKey("/V", QPDFObjectHandle::newUnicodeString(field.value));
        // The font key already has its slash, so /VF0 at size 12 gives "/VF0 12 Tf 0 g", with the
        // text in black. The key has to be the one in the form's /DR, where readers look it up.
        std::string appearance = font + " ";
        AppendPdfNumber(appearance, field.fontSize);
        appearance += " Tf 0 g";
        dict.replaceKey("/DA", QPDFObjectHandle::newString(appearance));
        // kJustify falls through to 0, the value for left.
        const int quadding = field.align == PdfTextAlign::kCenter ? 1 : field.align == PdfTextAlign::kRight ? 2 : 0;
        dict.replaceKey("/Q", QPDFObjectHandle::newInteger(quadding));
        QPDFObjectHandle look = QPDFObjectHandle::newDictionary();
        // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90. An
        // angle such as 45 is no quarter turn and is left out, as is 0.
        const int rotation = ((field.rotation % 360) + 360) % 360;
        if (rotation % 90 == 0 && rotation != 0) look.replaceKey("/R", QPDFObjectHandle::newInteger(rotation));
        if (field.borderColor) look.replaceKey("/BC", ColorArray(*field.borderColor));
        if (field.backColor) look.replaceKey("/BG", ColorArray(*field.backColor));
        dict.replaceKey("/MK", look);
        QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
        // The width is written as 0 when there is no border colour: without a width entry, readers
        // assume a border of 1.
        border.replaceKey("/W", QPDFObjectHandle::newReal(field.borderColor ? field.borderWidth : 0, 4, true));
        border.replaceKey("/S", QPDFObjectHandle::newName("/S"));
        dict.replaceKey("/BS", border);
        // Made indirect so that the page and the form refer to one object and not to two copies;
        // Remove also finds widgets by their object number.
        QPDFObjectHandle object = impl.qpdf->makeIndirectObject(dict);

        QPDFObjectHandle annotations = page.getKey("/Annots");
        // The new array is attached to the page before the append, which then reaches it through
        // the shared handle.
        if (!annotations.isArray()) {
            annotations = QPDFObjectHandle::newArray();
            page.replaceKey("/Annots", annotations);
        }
        annotations.appendItem(object);
        form.getKey("/Fields").appendItem(object);
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfFormFields::Has(std::string_view name, bool& found)
{
    found = false;
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFAcroFormDocumentHelper forms(*impl.qpdf);
        // Several fields can share one qualified name, so the helper returns a set, which is empty
        // when there is none.
        found = !forms.getFieldsWithQualifiedName(std::string(name)).empty();
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfFormFields::Remove(std::string_view name)
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFAcroFormDocumentHelper forms(*impl.qpdf);
        const std::set<QPDFObjGen> fields = forms.getFieldsWithQualifiedName(std::string(name));
        if (fields.empty()) return PdfKitStatus::kNotFound;
        // Collected while the fields are still in the form, because the helper finds a field's
        // widgets through the form's structure. One field may have widgets on several pages.
        std::set<QPDFObjGen> widgets;
        for (const QPDFObjGen& id : fields) {
            QPDFFormFieldObjectHelper field(impl.qpdf->getObject(id));
            for (QPDFAnnotationObjectHelper& widget : forms.getAnnotationsForField(field))
                widgets.insert(widget.getObjectHandle().getObjGen());
        }
        // All pages are searched, so a widget is found whether or not it names its page.
        for (QPDFObjectHandle page : impl.qpdf->getAllPages()) {
            QPDFObjectHandle annotations = page.getKey("/Annots");
            if (!annotations.isArray()) continue;
            QPDFObjectHandle kept = QPDFObjectHandle::newArray();
            bool changed = false;
            for (int i = 0; i < annotations.getArrayNItems(); ++i) {
                QPDFObjectHandle annotation = annotations.getArrayItem(i);
                // Annotations are compared by object and generation number, so links, notes and
                // widgets of other fields are kept in their order.
                if (widgets.count(annotation.getObjGen()) != 0) changed = true;
                else kept.appendItem(annotation);
            }
            // The array is replaced only on pages that lost a widget; other pages keep theirs
            // untouched.
            if (changed) page.replaceKey("/Annots", kept);
        }
        forms.removeFormFields(fields);
        return PdfKitStatus::kOk;
    });
}

PdfKitStatus PdfFormFields::Names(std::vector<std::string>& names)
{
    names.clear();
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    return GuardKitCall(impl, PdfKitStatus::kDamaged, [&] {
        QPDFAcroFormDocumentHelper forms(*impl.qpdf);
        // Names are added as the helper lists the fields, without removing repeats.
        for (QPDFFormFieldObjectHelper& field : forms.getFormFields()) names.push_back(field.getFullyQualifiedName());
        return PdfKitStatus::kOk;
    });
}
