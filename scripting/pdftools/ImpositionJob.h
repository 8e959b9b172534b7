// An imposition job: the options of a run and the state the engine keeps while it fills the sheets. The job
// is planned from the template and the number of source pages alone, so the page order of any job can be
// worked out (and tested) without a PDF.
//
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct ImpositionTemplate;

// How the job orders the source pages onto the cells (int32, the script's styp).
enum class ImpositionKind : int32_t {
    kSequential = 0,
    kCutAndStackByCell = 1,
    kCutAndStackByLines = 2,  // by rows or columns
    kStepAndRepeat = 3,
    kSequentialUnordered = 4,  // sequential without reordering
    kBooklet = 5,
};
// The kind of a script's number; nothing for a number outside 0 to 5.
constexpr std::optional<ImpositionKind> ImpositionKindOf(int32_t number)
{
    if (number < static_cast<int32_t>(ImpositionKind::kSequential) ||
        number > static_cast<int32_t>(ImpositionKind::kBooklet))
        return std::nullopt;
    return static_cast<ImpositionKind>(number);
}

// How a booklet's creep moves its pages (int32, the script's crpm); another number moves nothing.
enum class CreepMode : int32_t {
    kShift = 0,  // odd sequences out by the creep, even ones in
    kWiden = 1,  // the page is widened by the creep
    kScale = 2,  // the page is scaled to the widened width, centred in height
};

// The options of one imposition, as the script method's parameters give them.
struct ImpositionOptions {
    int32_t kind = 0;             // styp: an ImpositionKind, as the script gives it
    int32_t duplex = 0;           // dplx
    int32_t rows = 0;             // rows: 0 takes the template's "Rows"
    int32_t columns = 0;          // cols: 0 takes the template's "Columns"
    int32_t reverse = 0;          // rsrt
    int32_t sequencing = 0;       // sequ: kind 2, non-zero stacks rows, 0 stacks columns
    int32_t padding = 0;          // padl: kind 2, 1 puts padding blanks on the last sheet, else in the last stack
    int32_t documentParts = 0;    // idpt
    int32_t noCompression = 0;    // ncmp
    int32_t cropOption = 3;       // pcrp: 1 trim, 2 bleed, 3 crop, 4 media box
    int32_t optimize = 1;         // popt
    int32_t pagesPerBooklet = 0;  // ppct
    double creep = 0;             // crpv, in points
    int32_t creepMode = 0;        // crpm: 0 shift, 1 widen, 2 scale
    int32_t blankPosition = 0;    // pppp
    int32_t pagesPerGroup = 0;    // oppc
    int32_t layerPlacement = 0;   // tipl
    int32_t groupsPerStack = 0;   // cgpc
};

// A stack of a cut-and-stack job by rows or columns: its real pages, then its blank ones.
struct StackEntry {
    int32_t realPages = 0;
    int32_t blankPages = 0;
};

struct ImpositionJob {
    ImpositionKind kind = ImpositionKind::kSequential;
    int32_t positions = 0;      // sequence positions of the template (1 for step-and-repeat)
    int32_t sides = 1;          // 2 for duplex with an even number of template pages
    int32_t consumed = 0;       // page-order entries used by the passes so far
    int32_t entries = 0;        // page-order entries of the whole job
    int32_t step = 0;           // entries used by one pass over the template
    int32_t rows = 0;
    int32_t columns = 0;
    uint32_t reverse = 0;
    uint32_t sequencing = 0;
    uint32_t padding = 0;
    int32_t sourcePages = 0;
    std::vector<StackEntry> stacks;     // kind 2 with groups per stack only
    std::vector<int32_t> rangeBounds;   // ascending, first 0
    int32_t currentRange = 0;
    uint32_t blankPosition = 0;
    std::vector<int32_t> pageOrder;     // the current range: 0-based source pages, -2 for a blank cell
    int32_t outputPages = 0;
    double creep = 0;
    CreepMode creepMode = CreepMode::kShift;
    int32_t rangeSize = 0;
    double creepPerSheet = 0;
    int32_t sheetsInRange = 0;
    int32_t sheetCounter = 0;
    int32_t lowestSequence = 1;  // cell sequences count from here
};

constexpr int32_t kBlankEntry = -2;
// Bounds that keep a job's allocations and arithmetic sane.
constexpr int32_t kMaxSequencePositions = 10000;
constexpr int64_t kMaxPageOrderEntries = 5000000;
constexpr int32_t kMaxRowsOrColumns = 10000;

// Splits a pages into S stacks of groups of g pages whose length is a multiple of the line L: answers the
// rounds (groups per stack) and fills the stack list; 0 and no list when any argument is not above 0.
int32_t SplitIntoStacks(int32_t pages, int32_t stacks, int32_t line, int32_t group, std::vector<StackEntry>& list);

// Plans the job for the template and the number of source pages (the numbers of the engine's preparation):
// 0, or the status that refuses it.
int16_t PlanImpositionJob(const ImpositionTemplate& impositionTemplate, const ImpositionOptions& options,
                          int32_t sourcePages, ImpositionJob& job);

// The length of a booklet's page order for a range of n entries: padded with blanks to whole passes of the
// step, and to whole sheets of four pages.
int32_t PaddedBookletLength(int32_t n, int32_t step);
