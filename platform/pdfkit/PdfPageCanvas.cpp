/*
 * Collects PDF operators as text for one page and adds them to that page at the end. Drawing calls
 * append to fContent, and PlaceForm also records in fFormNames the resource name under which it
 * drew each form. Finish then enters those forms in the page's resources, renames the ones whose
 * names are taken, and puts the text after the page's own content. Until Finish succeeds the page
 * is untouched by the drawing calls, and SaveState and RestoreState must be paired by the caller,
 * as nothing here counts them.
 */
#include "platform/pdfkit/PdfPageCanvas.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/pdfkit/PdfDocumentImpl.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kShortContent = 1024;

// A transformation [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This transformation followed by the other.
    Matrix Then(const Matrix& o) const
    {
        // The order matters: a shift by 10 followed by a scale of 2 gives e = 20, the other way
        // round e = 10.
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c,
                c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
    }
    void Apply(double x, double y, double& outX, double& outY) const
    {
        outX = a * x + c * y + e;
        outY = b * x + d * y + f;
    }
};

void AppendMatrix(std::string& out, const Matrix& m)
{
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        AppendPdfNumber(out, v);
        out += ' ';
    }
    out += "cm\n";
}

// From the page's own coordinates to its displayed orientation, the media box's lower left corner at 0, 0.
Matrix DisplayTransform(const PdfRect& media, int32_t rotation)
{
    const double w = media.Width();
    const double h = media.Height();
    Matrix toOrigin{1, 0, 0, 1, -media.x1, -media.y1};
    Matrix turn;
    // Brings negative and large angles into 0 to 359: -90 becomes 270 and 450 becomes 90. Angles
    // that are not quarter turns leave the page unturned. The turns are clockwise and end with the
    // page's corner at 0, 0 again: for 90 on a 612 by 792 page, (0, 0) goes to (0, 612) and (612,
    // 0) to (0, 0).
    switch (((rotation % 360) + 360) % 360) {
    case 90: turn = {0, -1, 1, 0, 0, w}; break;
    case 180: turn = {-1, 0, 0, -1, w, h}; break;
    case 270: turn = {0, 1, -1, 0, h, 0}; break;
    default: break;
    }
    return toOrigin.Then(turn);
}

}  // namespace

PdfPageCanvas::PdfPageCanvas(PdfDocument& document, int32_t page) : fDocument(document), fPage(page) {}

void PdfPageCanvas::SaveState() { fContent += "q\n"; }

void PdfPageCanvas::RestoreState() { fContent += "Q\n"; }

void PdfPageCanvas::Concat(double a, double b, double c, double d, double e, double f)
{
    AppendMatrix(fContent, {a, b, c, d, e, f});
}

void PdfPageCanvas::Rotate(double degrees)
{
    const double radians = degrees * kPi / 180.0;
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    // Quarter turns are exact.
    if (std::fmod(degrees, 90.0) == 0) {
        // cos(90°) comes out as a tiny number instead of 0, because kPi is itself rounded.
        cosine = std::round(cosine);
        sine = std::round(sine);
    }
    Concat(cosine, sine, -sine, cosine, 0, 0);
}

PdfKitStatus PdfPageCanvas::PlaceForm(const PdfForm& form, const PdfRect& clip, double x, double y, double width,
                                      double height)
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (form.id < 0 || static_cast<size_t>(form.id) >= impl.forms.size()) return PdfKitStatus::kBadArgument;
    // Written as a negated comparison so that a NaN is refused too. A positive size also keeps the
    // divisions by the turned size below from dividing by zero.
    if (!(clip.Width() > 0) || !(clip.Height() > 0)) return PdfKitStatus::kBadArgument;

    const Matrix display = DisplayTransform(form.mediaBox, form.rotation);
    // The clip box as displayed.
    double xs[4], ys[4];
    display.Apply(clip.x1, clip.y1, xs[0], ys[0]);
    display.Apply(clip.x2, clip.y1, xs[1], ys[1]);
    display.Apply(clip.x1, clip.y2, xs[2], ys[2]);
    display.Apply(clip.x2, clip.y2, xs[3], ys[3]);
    const double left = std::min({xs[0], xs[1], xs[2], xs[3]});
    const double bottom = std::min({ys[0], ys[1], ys[2], ys[3]});
    const double turnedWidth = std::max({xs[0], xs[1], xs[2], xs[3]}) - left;
    const double turnedHeight = std::max({ys[0], ys[1], ys[2], ys[3]}) - bottom;
    // Both sizes must be above 0, or neither is used. A 612 by 792 clip turned by 90 is 792 by 612
    // as displayed, so 396 by 306 gives 0.5 for both scales.
    const double sx = width > 0 && height > 0 ? width / turnedWidth : 1.0;
    const double sy = width > 0 && height > 0 ? height / turnedHeight : 1.0;
    // The clip's corner is moved to 0, 0 before scaling, so that scaling leaves it there and the
    // last step puts it exactly on (x, y).
    const Matrix placement =
        display.Then({1, 0, 0, 1, -left, -bottom}).Then({sx, 0, 0, sy, 0, 0}).Then({1, 0, 0, 1, x, y});

    // A form placed several times on this page keeps one name and needs one resource entry.
    auto named = fFormNames.find(form.id);
    if (named == fFormNames.end()) named = fFormNames.emplace(form.id, "/Fm" + std::to_string(form.id)).first;

    fContent += "q\n";
    AppendMatrix(fContent, placement);
    for (double v : {clip.x1, clip.y1, clip.Width(), clip.Height()}) {
        AppendPdfNumber(fContent, v);
        fContent += ' ';
    }
    // The rectangle follows the matrix, so it is read in the form's own unturned coordinates; n
    // ends the path without painting it. The enclosing q and Q keep matrix and clip from what is
    // drawn next.
    fContent += "re W n\n";
    fContent += named->second;
    fContent += " Do\nQ\n";
    return PdfKitStatus::kOk;
}

PdfKitStatus PdfPageCanvas::Finish()
{
    PdfDocumentImpl& impl = fDocument.Impl();
    if (!impl.qpdf) return PdfKitStatus::kNotOpen;
    if (fContent.empty()) return PdfKitStatus::kOk;
    return GuardKitCall(impl, PdfKitStatus::kFailed, [&] {
        QPDFObjectHandle page = PageObject(impl, fPage);
        if (page.isNull()) return PdfKitStatus::kNoSuchPage;
        QPDFPageObjectHelper helper(page);
        // With true, resources that are inherited or shared are first copied to this page, so the
        // entries added below do not show up on others.
        QPDFObjectHandle resources = helper.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        } else if (xobjects.isIndirect()) {
            // Another page may share it: this page gets its own copy.
            xobjects = xobjects.shallowCopy();
            resources.replaceKey("/XObject", xobjects);
        }
        // A name the page already uses for something else gets a suffix.
        std::string content = fContent;
        for (auto& [id, name] : fFormNames) {
            QPDFObjectHandle object = impl.forms[static_cast<size_t>(id)];
            std::string chosen = name;
            // A name already standing for this very form is used again. If /Fm0 is another object,
            // /Fm0_1 is tried next, then /Fm0_2.
            for (int n = 1; xobjects.hasKey(chosen) && xobjects.getKey(chosen).getObjGen() != object.getObjGen(); ++n)
                chosen = name + "_" + std::to_string(n);
            if (chosen != name) {
                // The trailing " Do" keeps /Fm1 from matching inside /Fm10. The search goes on
                // behind the replacement, and works on a copy, so fContent keeps its names should
                // a later step fail.
                for (size_t at = content.find(name + " Do"); at != std::string::npos;
                     at = content.find(name + " Do", at + chosen.size()))
                    content.replace(at, name.size(), chosen);
            }
            xobjects.replaceKey(chosen, object);
        }
        const bool hasContent = page.hasKey("/Contents") && !page.getKey("/Contents").isNull();
        if (hasContent) {
            // The q goes before the page's content and the Q after it, so the new content starts
            // from the page's initial graphics state. The leading line break keeps Q apart from
            // the last token of the old content.
            page.addPageContents(impl.qpdf->newStream("q\n"), true);
            page.addPageContents(impl.qpdf->newStream("\nQ\n" + content), false);
        } else {
            QPDFObjectHandle stream = impl.qpdf->newStream(content);
            // A few hundred bytes of placements gain little from compression, which costs a compressor's set-up
            // per stream: short content is stored as it is.
            if (content.size() < kShortContent) stream.setFilterOnWrite(false);
            page.replaceKey("/Contents", stream);
        }
        // Cleared last: a second Finish adds nothing, while a failed one leaves the content in
        // place.
        fContent.clear();
        fFormNames.clear();
        return PdfKitStatus::kOk;
    });
}
