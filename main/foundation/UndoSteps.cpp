/*
 * Searches the session's undo names from the newest end for the step, then undoes as many steps as
 * it takes to reach it.
 */
#include "main/foundation/UndoSteps.h"

#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocument.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

int16_t UndoToNamedStep(const PMString& stepName, const UIDRef& document)
{
    InterfacePtr<IDocument> open(document, IID_IDOCUMENT);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (!open || !processor || stepName.IsEmpty()) return 1;
    const std::vector<PMString> names = processor->GetUndoNames();
    size_t steps = 0;  // how many steps, counted from the newest, reach the named one
    for (size_t i = names.size(); i > 0; --i) {
        if (names[i - 1] == stepName) {
            // With the names A, B, C and the step B, i is 2 at the match, so steps is 3 - 1 = 2: C
            // and B are undone.
            steps = names.size() - (i - 1);
            break;
        }
    }
    if (steps == 0) return 1;
    for (size_t n = 0; n < steps; ++n) {
        const ErrorCode undone = processor->Undo();
        if (undone != kSuccess) return static_cast<int16_t>(undone);
    }
    return 0;
}
