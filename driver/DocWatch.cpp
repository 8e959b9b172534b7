/*
 * Subclasses the shared document-watch classes and registers each subclass under its own
 * implementation ID; all behaviour beyond passing constructor arguments is inherited.
 */
#include "driver/DocWatch.h"

#include "common/foundation/DocumentListWatch.h"
#include "host/om/shell/PlugInShell.h"

namespace {

class VSPDDocWatchServiceProvider : public CDocSignalServiceProvider {
public:
    using CDocSignalServiceProvider::CDocSignalServiceProvider;
};

class VSPDDocWatchObserver : public DocumentListWatchObserver {
public:
    using DocumentListWatchObserver::DocumentListWatchObserver;
};

class VSPDDocWatchResponder : public DocumentListWatchResponder {
public:
    // The interface ID handed to the base carries the build's prefix, so it differs from build to
    // build.
    explicit VSPDDocWatchResponder(IPMUnknown* boss) : DocumentListWatchResponder(boss, IID_IVSPDDOCWATCHOBSERVER) {}
};

}  // namespace

CREATE_PMINTERFACE(VSPDDocWatchServiceProvider, kVSPDDocWatchServiceProviderImpl.Get())
CREATE_PMINTERFACE(VSPDDocWatchResponder, kVSPDDocWatchResponderImpl.Get())
CREATE_PMINTERFACE(VSPDDocWatchObserver, kVSPDDocWatchObserverImpl.Get())
