// A paragraph or character style of a document: its name, the style it is based on and its own attributes.
// Each kind has a root style that every other is based on at last ("[No Paragraph Style]", "[None]").
#pragma once

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/text/TextAttributes.h"

class ITextStyle : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTSTYLE;
    enum class Kind : int32_t { kParagraph = 0, kCharacter = 1 };

    virtual Kind GetKind() const = 0;
    virtual PMString GetName() const = 0;
    virtual UID GetBasedOn() const = 0;
    virtual AttributeList GetAttributes() const = 0;
    virtual void Set(Kind kind, const PMString& name, UID basedOn, const AttributeList& attributes) = 0;
};
