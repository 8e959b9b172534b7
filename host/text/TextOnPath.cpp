// Text on a path: the spline's text-on-path data, the path's text object, the commands that make and remove
// them, and the path's geometry.
#include "host/text/TextOnPathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/Database.h"
#include "host/doc/DocumentDump.h"
#include "host/doc/IDataBase.h"
#include "host/doc/ITextOnPath.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/PersistentImpl.h"
#include "host/doc/TransformUtils.h"
#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextFlowIndex.h"
#include "host/text/TextUtils.h"

namespace {

// One half of a two-way link: the spline names its path text object here, and that object names
// the spline in its own column data. The link counts only when both halves agree, so a value in
// this field alone doesn't mean that the spline carries text.
class TextOnPathData : public CPersistentImpl<ITextOnPathData, TextOnPathData> {
public:
    static constexpr ImplementationID kImplementationID = kTextOnPathDataImpl;
    static constexpr const char* kJsonName = "textOnPath";
    explicit TextOnPathData(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a.Ref("frame", fFrame);
    }
    // Answers the stored value unchecked. TextOnPathUtils::GetPathTextFrame tests it against the
    // other half of the link; CopyPathTexts reads it raw to recognise a copy that still names the
    // original's object.
    UID GetPathTextFrame() const override { return fFrame; }
    void SetPathTextFrame(UID frame) override
    {
        SetField(fFrame, frame);
    }
    // Splines without text on their paths keep their files as they were. A copy of a spline made without its path
    // text (a duplicated item) still names the original's path text object, which does not name it back: the
    // copy carries no text on its path, and its file says none.
    bool OmittedFromFile() const override
    {
        // Say spline 10 and object 20 name each other, and 11 is a bare copy of 10. Spline 11 also
        // holds 20, but 20 names 10, so the checked query answers kInvalidUID, which differs from
        // 20, and the data is left out.
        return fFrame == kInvalidUID || TextOnPathUtils::GetPathTextFrame(Ref()) != fFrame;
    }

private:
    UID fFrame = kInvalidUID;
};

// The spline is kept as a plain number, not a checked reference: a spline deleted with its text on it leaves the
// path text object behind, and a file must still open then (the spline's own data is what counts).
class TextFrameColumn : public CPersistentImpl<ITextFrameColumn, TextFrameColumn> {
public:
    static constexpr ImplementationID kImplementationID = kTextFrameColumnImpl;
    static constexpr const char* kJsonName = "pathText";
    explicit TextFrameColumn(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a.Ref("story", fStory);
        a("spline", fSpline);
    }
    UID GetStoryUID() const override { return fStory; }
    UID GetSplineUID() const override { return fSpline; }
    void Set(UID story, UID spline) override
    {
        SetField(fStory, story);
        SetField(fSpline, spline);
    }

private:
    UID fStory = kInvalidUID;
    uint32_t fSpline = kInvalidUID;
};

// The UID is tested for validity before its class is asked for; a null database answers false.
bool IsSpline(IDataBase* db, UID uid) { return db && db->IsValidUID(uid) && db->GetClass(uid) == kSplineItemBoss; }

// Text on the paths of the listed splines: for each a path text object and a new empty story. The story command
// runs nested, so that undo takes both back together.
class NewTextOnPathCmd : public Command {
public:
    explicit NewTextOnPathCmd(IPMUnknown* boss) : Command(boss, "Text on path") {}

protected:
    ErrorCode Do() override
    {
        IDataBase* db = fItems.GetDataBase();
        if (!db || fItems.IsEmpty()) return kInvalidCommandDataError;
        // The whole list is checked before anything is created, so one unsuitable item refuses the
        // command while the document is still untouched.
        for (const UID uid : fItems)
            if (!IsSpline(db, uid) || TextOnPathUtils::GetPathTextFrame(UIDRef(db, uid)) != kInvalidUID)
                return kInvalidCommandDataError;
        const UIDRef document(db, db->GetRootUID());
        for (const UID uid : fItems) {
            UIDRef story;
            const ErrorCode result = TextCmdUtils::NewStory(document, PMString(), &story);
            if (result != kSuccess) return result;
            const UID frame = db->NewUID(kTOPFrameItemBoss);
            InterfacePtr<ITextFrameColumn> column(db, frame, IID_ITEXTFRAMECOLUMN);
            InterfacePtr<ITextOnPathData> path(db, uid, IID_ITEXTONPATHDATA);
            if (!column || !path) return kFailure;
            // Both halves of the link are written here. Until the spline names the frame as well,
            // GetPathTextFrame and GetPathStory still answer that there is no text on the path.
            column->Set(story.GetUID(), uid);
            path->SetPathTextFrame(frame);
        }
        return kSuccess;
    }
};

class DeleteTextOnPathCmd : public Command {
public:
    explicit DeleteTextOnPathCmd(IPMUnknown* boss) : Command(boss, "Delete text on path") {}

protected:
    ErrorCode Do() override
    {
        IDataBase* db = fItems.GetDataBase();
        if (!db || fItems.IsEmpty()) return kInvalidCommandDataError;
        for (const UID uid : fItems)
            if (TextOnPathUtils::GetPathTextFrame(UIDRef(db, uid)) == kInvalidUID) return kInvalidCommandDataError;
        for (const UID uid : fItems) {
            const UIDRef spline(db, uid);
            // The frame and the story have to be fetched before the link is cleared: both queries
            // start from the spline's field and would find nothing afterwards.
            const UID frame = TextOnPathUtils::GetPathTextFrame(spline);
            const UIDRef story = TextOnPathUtils::GetPathStory(spline);
            InterfacePtr<ITextOnPathData> path(spline, IID_ITEXTONPATHDATA);
            // No null test is needed for a spline that passed the check above, as that query had
            // to open this same interface to find a frame. Clearing the field before the deletion
            // keeps the spline from naming an object that is gone.
            path->SetPathTextFrame(kInvalidUID);
            if (!db->DeleteUID(frame)) return kFailure;
            // The frame can outlast its story; then removing the frame completes the work for this
            // spline.
            if (story.IsValid()) {
                const ErrorCode result = TextCmdUtils::DeleteStory(story);
                if (result != kSuccess) return result;
            }
        }
        return kSuccess;
    }
};

// Runs either command on a list of one spline and hands its error code back unchanged. Whether the
// spline is suitable is left to the command's own checks.
ErrorCode ProcessOnSpline(ClassID commandClass, const UIDRef& spline)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!command) return kNoCommandProcessorError;
    command->SetItemList(UIDList(spline.GetDataBase(), {spline.GetUID()}));
    return CmdUtils::ProcessCommand(command.get());
}

// Which path text object runs each story, from the database's index (which reads again only the path text
// objects that changed): the first in UID order.
UID PathTextFrameOfStory(IDataBase* db, UID story)
{
    const auto& map = TextFlowIndex::PathFrames(db).pathFrameOfStory.map;
    const auto frame = map.find(story);
    return frame == map.end() ? kInvalidUID : frame->second;
}

// Two fixed decimals, so that 300 is written as "300.00" in the dump. The buffer size bounds the
// output: a longer number would be cut, not overrun the array.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

constexpr InterfaceEntry kSplineAddIns[] = {{IID_ITEXTONPATHDATA, kTextOnPathDataImpl}};
constexpr InterfaceEntry kTOPFrameInterfaces[] = {{IID_IPMPERSIST, kPMPersistImpl},
                                                  {IID_ITEXTFRAMECOLUMN, kTextFrameColumnImpl}};
constexpr InterfaceEntry kNewTextOnPathCmdInterfaces[] = {{IID_ICOMMAND, kNewTextOnPathCmdImpl}};
constexpr InterfaceEntry kDeleteTextOnPathCmdInterfaces[] = {{IID_ICOMMAND, kDeleteTextOnPathCmdImpl}};

}  // namespace

namespace TextOnPathUtils {

ErrorCode NewTextOnPath(const UIDRef& spline, UIDRef* story)
{
    const ErrorCode result = ProcessOnSpline(kNewTextOnPathCmdBoss, spline);
    // The new story is found by reading the finished link back from the spline. On failure the
    // caller's reference is reset to an invalid one, so it never keeps an earlier value.
    if (story) *story = result == kSuccess ? GetPathStory(spline) : UIDRef();
    return result;
}

ErrorCode DeleteTextOnPath(const UIDRef& spline) { return ProcessOnSpline(kDeleteTextOnPathCmdBoss, spline); }

// The checked form of the link, on which the other queries and both commands rest. It answers a
// frame only if the item is a spline, the stored UID is a live path text object, and that object
// names this very spline. Each failure gives kInvalidUID.
UID GetPathTextFrame(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!IsSpline(db, item.GetUID())) return kInvalidUID;
    InterfacePtr<ITextOnPathData> path(item, IID_ITEXTONPATHDATA);
    const UID frame = path ? path->GetPathTextFrame() : kInvalidUID;
    if (frame == kInvalidUID || !db->IsValidUID(frame) || db->GetClass(frame) != kTOPFrameItemBoss) return kInvalidUID;
    InterfacePtr<ITextFrameColumn> column(db, frame, IID_ITEXTFRAMECOLUMN);
    return column && column->GetSplineUID() == item.GetUID() ? frame : kInvalidUID;
}

// Asks for a live story, not just a path text object. A spline whose story is gone therefore
// answers false here, though NewTextOnPath still refuses it because its frame is in place.
bool HasTextOnPath(const UIDRef& item) { return GetPathStory(item).IsValid(); }

UIDRef GetPathStory(const UIDRef& item)
{
    const UID frame = GetPathTextFrame(item);
    if (frame == kInvalidUID) return UIDRef();
    IDataBase* db = item.GetDataBase();
    // The pointer is used without a null test because GetPathTextFrame answers a frame only after
    // opening this interface on it.
    InterfacePtr<ITextFrameColumn> column(db, frame, IID_ITEXTFRAMECOLUMN);
    const UID story = column->GetStoryUID();
    return db->IsValidUID(story) && db->GetClass(story) == kTextStoryBoss ? UIDRef(db, story) : UIDRef();
}

// Goes the opposite way to GetPathStory: the index proposes a frame for the story, then the
// frame's story and the spline's link are both checked before the answer is given.
UID SplineOfPathStory(IDataBase* db, UID story, UID* frame)
{
    // Cleared first, so that each early return below leaves the caller with kInvalidUID.
    if (frame) *frame = kInvalidUID;
    if (!db || !db->IsValidUID(story)) return kInvalidUID;
    const UID found = PathTextFrameOfStory(db, story);
    if (found == kInvalidUID) return kInvalidUID;
    InterfacePtr<ITextFrameColumn> column(db, found, IID_ITEXTFRAMECOLUMN);
    if (!column || column->GetStoryUID() != story) return kInvalidUID;
    const UID spline = column->GetSplineUID();
    // The spline number is stored without a check and may name a deleted item. This query tests it
    // as well as the link back, so a frame left behind by its spline yields no answer.
    if (GetPathTextFrame(UIDRef(db, spline)) != found) return kInvalidUID;
    if (frame) *frame = found;
    return spline;
}

std::vector<PMPoint> GetPath(const UIDRef& spline)
{
    if (!IsSpline(spline.GetDataBase(), spline.GetUID())) return {};
    const PMRect r = TransformUtils::GetInnerBounds(spline);
    // Either size being zero is enough for the two-point line. A spline 100 wide and 50 high gets
    // five points and a length of 300; one 100 wide without height gets two points and a length of
    // 100.
    if (r.Width() <= 0 || r.Height() <= 0) return {{r.left, r.top}, {r.right, r.bottom}};
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
}

// Adds up the straight segments. The loop starts at the second point, so an empty path or a single
// point has length 0.
double PathLength(const std::vector<PMPoint>& path)
{
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    return length;
}

// Walks the segments, with the length already passed kept in "from". On the outline of a 100 by 50
// spline at the origin, distance 120 passes the top edge (from = 100) and lies 20 down the right
// edge: t = 20 / 50 = 0.4, the point is (100, 20) and the angle is pi / 2.
bool PointOnPath(const std::vector<PMPoint>& path, double distance, PMPoint& point, double& angle)
{
    // The segment that holds the distance; zero-length segments are passed over.
    size_t last = 0;
    double from = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const double dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
        const double length = std::hypot(dx, dy);
        // Skipping here avoids a division by zero below and keeps the angle of the last segment
        // that has a direction.
        if (length <= 0) continue;
        last = i;
        angle = std::atan2(dy, dx);
        // A distance that falls exactly on a corner belongs to the segment ending there: 100 in
        // the example gives (100, 0) with angle 0, not the downward angle of the next edge.
        if (distance <= from + length) {
            // A negative distance is raised to t = 0, the start of the first segment with length.
            const double t = std::max(0.0, distance - from) / length;
            point = {path[i - 1].x + dx * t, path[i - 1].y + dy * t};
            return true;
        }
        from += length;
    }
    // No segment had a length, so neither output has been written. Otherwise the distance lies
    // past the end, and the angle still holds the direction of the last segment with length.
    if (last == 0) return false;
    point = path[last];
    return true;
}

void CopyPathTexts(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies)
{
    for (const auto& [source, copy] : copies) {
        InterfacePtr<ITextOnPathData> copyPath(db, copy, IID_ITEXTONPATHDATA);
        // Needs the raw field: the checked query would answer kInvalidUID for a fresh copy, as the
        // frame it names belongs to the original. Items without this data, or with nothing in it,
        // are passed over.
        if (!copyPath || copyPath->GetPathTextFrame() == kInvalidUID) continue;
        const UIDRef story = TextOnPathUtils::GetPathStory(UIDRef(db, source));
        if (!story.IsValid() || !TextUtils::GetAnchoredItems(story).empty()) {
            copyPath->SetPathTextFrame(kInvalidUID);
            continue;
        }
        const UID storyCopy = LayoutEdits::CopyObject(db, story.GetUID());
        const UID frame = db->NewUID(kTOPFrameItemBoss);
        InterfacePtr<ITextFrameColumn> column(db, frame, IID_ITEXTFRAMECOLUMN);
        // If the copying fails, the field is cleared, so that the copied spline doesn't go on
        // naming the original's frame.
        if (storyCopy == kInvalidUID || !column) {
            copyPath->SetPathTextFrame(kInvalidUID);
            continue;
        }
        column->Set(storyCopy, copy);
        copyPath->SetPathTextFrame(frame);
    }
}

std::string Dump(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    std::string out;
    if (!db) return out;
    std::vector<UID> uids = db->GetUIDs();
    // Sorting makes the order of the dump's lines independent of the order in which the database
    // lists its objects.
    std::sort(uids.begin(), uids.end());
    for (const UID uid : uids) {
        if (db->GetClass(uid) != kSplineItemBoss) continue;
        const UIDRef spline(db, uid);
        const UID frame = GetPathTextFrame(spline);
        if (frame == kInvalidUID) continue;
        const UIDRef story = GetPathStory(spline);
        out += "text-on-path " + std::to_string(frame) + " spline " + std::to_string(uid) + " story " +
               (story.IsValid() ? std::to_string(story.GetUID()) : std::string("-")) + " path-length " +
               Number(PathLength(GetPath(spline))) + "\n";
    }
    return out;
}

}  // namespace TextOnPathUtils

void RegisterTextOnPath(ObjectModel& model)
{
    RegisterPersistentHostImplementation<TextOnPathData>(model);
    RegisterPersistentHostImplementation<TextFrameColumn>(model);
    RegisterHostImplementation<NewTextOnPathCmd>(model, kNewTextOnPathCmdImpl);
    RegisterHostImplementation<DeleteTextOnPathCmd>(model, kDeleteTextOnPathCmdImpl);
    // The existing spline class gains the link data as an extra interface, while the path text
    // object and the two commands are classes of their own.
    model.AddAddIn(kHostPluginID, kSplineItemBoss, kSplineAddIns);
    model.AddClass(kHostPluginID, kTOPFrameItemBoss, ClassID(), kTOPFrameInterfaces);
    model.AddClass(kHostPluginID, kNewTextOnPathCmdBoss, ClassID(), kNewTextOnPathCmdInterfaces);
    model.AddClass(kHostPluginID, kDeleteTextOnPathCmdBoss, ClassID(), kDeleteTextOnPathCmdInterfaces);
    SetDocumentDumpSection("text-on-path", [](const UIDRef& document) { return TextOnPathUtils::Dump(document); });
}
