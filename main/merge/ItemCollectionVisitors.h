// Frame visitors that collect the page items carrying one of the merge plug-in's item marks into a list the
// caller owns: the numbering frames (item data 'rozG'), the items whose script name is a given name ('rozJ'),
// and the text frames marked as members of a threaded chain ('rozK'), whose mark can be removed on the way.
// Each item is listed once however often the walk meets it; an empty item reference is skipped.
#pragma once

#include <cstdint>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"

// Item data 'rozJ': big-endian uint32 version (1), then the script name, length-prefixed.
constexpr int32_t kScriptNameEntry = FrameTagKey("rozJ");
constexpr uint32_t kScriptNameEntryVersion = 1;

// The script name of a 'rozJ' entry of size bytes into name (length-prefixed): 1 when the entry is of version 1
// and its name lies wholly within the entry, else 0 and name is left empty.
int16_t ReadScriptNameEntry(const char* data, int32_t size, uint8_t (&name)[256]);

class ORVSItemCollectionCallback : public ORVSFrameCallback {
public:
    ~ORVSItemCollectionCallback() override;

    int16_t BeginItem() override;
    int32_t EndItem() override { return 0; }

protected:
    ORVSItemCollectionCallback(int32_t key, bool showProgress, UIDList* list, const char* messageKey);
    // Appends the current item unless the list holds it.
    void CollectCurrentItem();

    UIDList* fList;
};

// The numbering (control-box) frames.
class ORVSNameBoxCallback : public ORVSItemCollectionCallback {
public:
    ORVSNameBoxCallback(bool showProgress, UIDList* list, const char* messageKey);

    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
};

// The items whose script name equals the name (length-prefixed), case aside.
class ORVSNamedObjectCallback : public ORVSItemCollectionCallback {
public:
    ORVSNamedObjectCallback(bool showProgress, const uint8_t* name, UIDList* list, const char* messageKey);

    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    uint8_t fName[256] = {};
    const char* fEntry = nullptr;
};

// The text frames marked as members of a threaded chain; with remove set each collected frame loses its mark.
class ORVSThreadedTextFramesCallback : public ORVSItemCollectionCallback {
public:
    ORVSThreadedTextFramesCallback(UIDList* list, int16_t remove, bool showProgress, const char* messageKey);

    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    int16_t fRemove;
};
