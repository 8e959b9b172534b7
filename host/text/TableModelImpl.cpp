// The host's persistent table implementation.
#include <type_traits>

#include "host/doc/PersistentImpl.h"
#include "host/om/ObjectModel.h"
#include "host/text/ITableModel.h"
#include "host/text/TextRegistration.h"

namespace {

// Keeps the grid of one table as a persistent object. Xfer describes the stored form for writing
// and reading alike, and fGrid is replaced only by a grid that passed IsValid or by the single
// cell.
class TableModel : public CPersistentImpl<ITableModel, TableModel> {
public:
    static constexpr ImplementationID kImplementationID = kTableModelImpl;
    static constexpr const char* kJsonName = "table";
    // Starts with a grid that already tiles, so GetGrid has a valid one to give before anything is
    // set or read.
    explicit TableModel(IPMUnknown* boss) : CPersistentImpl(boss) { fGrid = Single(); }

    template <typename Archive>
    void Xfer(Archive& a)
    {
        // Works on a copy: writing fills the lists below from it, reading overwrites them, and
        // fGrid stays as it was until the checks are done.
        TableGrid grid = fGrid;
        // Cells as parallel lists; each cell's attributes as a count and that many classes and values.
        std::vector<int32_t> rows, columns, rowSpans, columnSpans, counts, classes;
        std::vector<UID> stories;
        std::vector<PMString> values;
        for (const TableCell& cell : grid.cells) {
            rows.push_back(cell.row);
            columns.push_back(cell.column);
            rowSpans.push_back(cell.rowSpan);
            columnSpans.push_back(cell.columnSpan);
            stories.push_back(cell.story);
            // Two cells with 2 and 1 attributes store the counts 2, 1 and three classes and values
            // in one sequence.
            counts.push_back(static_cast<int32_t>(cell.attributes.size()));
            for (const TextAttribute& attribute : cell.attributes) {
                classes.push_back(static_cast<int32_t>(attribute.classID.Get()));
                values.push_back(attribute.value);
            }
        }
        a("rows", grid.rows);
        a("columns", grid.columns);
        a("headerRows", grid.headerRows);
        a("footerRows", grid.footerRows);
        a("cellRows", rows);
        a("cellColumns", columns);
        a("cellRowSpans", rowSpans);
        a("cellColumnSpans", columnSpans);
        a.Refs("cellStories", stories);
        a("cellAttributeCounts", counts);
        a("cellAttributeClasses", classes);
        a("cellAttributeValues", values);
        // The reading half is not compiled for JsonWriteArchive, as Reading and Reject are written
        // for the other two archives. A StreamArchive may go either way, so it is asked at run
        // time.
        if constexpr (!std::is_same_v<Archive, JsonWriteArchive>) {
            if (!Reading(a)) return;
            const size_t n = rows.size();
            // The lists are indexed together below, so their lengths must agree first.
            bool good = columns.size() == n && rowSpans.size() == n && columnSpans.size() == n && stories.size() == n &&
                        counts.size() == n && classes.size() == values.size();
            grid.cells.clear();
            // The place in the shared attribute lists. Each count is tested against what is left,
            // so it cannot pass their end and the subtraction cannot wrap.
            size_t next = 0;
            for (size_t i = 0; good && i < n; ++i) {
                // Every cell of a table read from a file has its story (a missing list keeps the default cell,
                // which has none).
                if (stories[i] == kInvalidUID || counts[i] < 0 ||
                    static_cast<size_t>(counts[i]) > classes.size() - next) {
                    good = false;
                    break;
                }
                AttributeList list;
                for (int32_t k = 0; k < counts[i]; ++k, ++next)
                    list.push_back({ClassID(static_cast<uint32_t>(classes[next])), values[next]});
                grid.cells.push_back({rows[i], columns[i], rowSpans[i], columnSpans[i], stories[i],
                                      TextAttributes::Normalized(std::move(list))});
            }
            // Attributes left over mean that the counts and the lists disagree. A refused table
            // becomes the single cell, and a JSON read also reports the failure.
            if (!good || next != classes.size() || !TableGrids::IsValid(grid)) {
                Reject(a);
                fGrid = Single();
                return;
            }
            fGrid = std::move(grid);
        }
    }

    const TableGrid& GetGrid() const override { return fGrid; }
    bool SetGrid(const TableGrid& grid) override
    {
        if (!TableGrids::IsValid(grid)) return false;
        // Setting an equal grid succeeds without marking the object as changed.
        if (grid == fGrid) return true;
        // Called while fGrid still holds the old grid, and only once the new one is known to be
        // valid.
        PreDirty();
        fGrid = grid;
        return true;
    }

private:
    // One cell without a story: IsValid accepts it, though Xfer refuses such a cell when it reads
    // one.
    static TableGrid Single() { return TableGrid{1, 1, 0, 0, {TableCell{}}}; }
    static bool Reading(const StreamArchive& a) { return a.stream.IsReading(); }
    static bool Reading(const JsonReadArchive&) { return true; }
    static void Reject(StreamArchive&) {}
    static void Reject(JsonReadArchive& a)
    {
        a.context.Fail("object " + std::to_string(a.context.GetObject()) +
                       ": the table's cells do not tile its grid or lack their stories");
    }

    TableGrid fGrid;
};

// Pairs each interface of the table's boss with its implementation; kTableModelImpl is the number
// that TableModel declares as its own.
constexpr InterfaceEntry kTableInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_ITABLEMODEL, kTableModelImpl}, {IID_ISUBJECT, kSubjectImpl}};

}  // namespace

void RegisterTableClasses(ObjectModel& model)
{
    RegisterPersistentHostImplementation<TableModel>(model);
    model.AddClass(kHostPluginID, kTableModelBoss, ClassID(), kTableInterfaces);
}
