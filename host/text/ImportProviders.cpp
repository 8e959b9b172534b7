/*
 * Picks a filter for a stream and turns the stream's bytes into a story, with filters for tagged
 * text, RTF and plain text registered as service providers. A caller gets an index from ChooseFor,
 * which looks at the first bytes, or from FindByFormatName, and passes it to QueryNth. ImportThis
 * on that provider then reads the stream to its end and hands the bytes to the subclass's Import.
 * The stream's position carries over between these steps: peeking moves it, and ImportThis reads
 * from wherever it stands.
 */
#include "host/text/ImportProviders.h"

#include "host/doc/IDataBase.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/RtfReader.h"
#include "host/text/TaggedText.h"

namespace ImportProviders {

namespace {

// Bounds what the format checks see: a zero byte beyond the first 512 bytes does not make the
// plain text filter refuse a stream.
constexpr size_t kPeekBytes = 512;

class ImportServiceProvider : public CServiceProvider {
public:
    explicit ImportServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kImportProviderService) {}
};

// The common part of the host's filters: one format name, the bytes read whole, a new story of the document.
class HostImportProvider : public CPMUnknown<IImportProvider> {
public:
    HostImportProvider(IPMUnknown* boss, const char* format) : CPMUnknown(boss), fFormat(format) {}
    int32_t CountFormats() const override { return 1; }
    PMString GetFormatName(int32_t index) const override
    {
        PMString name(index == 0 ? fFormat : "");
        name.SetTranslatable(false);
        return name;
    }
    ErrorCode ImportThis(IDataBase* db, IPMStream* stream, UIDRef* story, std::string* error) override
    {
        if (!db || !stream) {
            if (error) *error = "no document or no stream to import";
            return kInvalidCommandDataError;
        }
        std::string bytes;
        // All bytes are in memory before Import runs, so a stream that is too large or fails
        // midway returns here with the document untouched.
        if (!ReadRest(stream, bytes, error)) return kInvalidCommandDataError;
        return Import(UIDRef(db, db->GetRootUID()), bytes, story, error);
    }

protected:
    virtual ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error) = 0;

private:
    // Only the pointer is kept, so the name must outlive the provider.
    const char* fFormat;
};

// Its best answer is kMightBeAbleToImport, so ChooseFor takes it only when no provider recognises
// the bytes as its own format.
class TextImportProvider : public HostImportProvider {
public:
    explicit TextImportProvider(IPMUnknown* boss) : HostImportProvider(boss, kTextFormat) {}
    // Any text may be plain text; bytes with a zero byte and no byte-order mark of UTF-16 are not text.
    ImportAbility CanImportThisStream(IPMStream* stream) override
    {
        const std::string start = Peek(stream, kPeekBytes);
        // The mark is looked for before zero bytes, since UTF-16 text is full of them: "A" in
        // little-endian order is FF FE 41 00, which the zero test alone would refuse.
        const bool utf16 = start.size() >= 2 && (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF");
        if (!utf16 && start.find('\0') != std::string::npos) return kCannotImport;
        // An empty stream also ends here, as it holds no zero byte.
        return kMightBeAbleToImport;
    }

protected:
    ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error) override
    {
        return TaggedText::ImportPlainText(document, bytes, story, error);
    }
};

class TaggedTextImportProvider : public HostImportProvider {
public:
    explicit TaggedTextImportProvider(IPMUnknown* boss) : HostImportProvider(boss, kTaggedTextFormat) {}
    ImportAbility CanImportThisStream(IPMStream* stream) override
    {
        return TaggedText::CanRead(Peek(stream, kPeekBytes)) ? kFullyCompatible : kCannotImport;
    }

protected:
    ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error) override
    {
        return TaggedText::Import(document, bytes, story, error);
    }
};

class RTFImportProvider : public HostImportProvider {
public:
    explicit RTFImportProvider(IPMUnknown* boss) : HostImportProvider(boss, kRTFFormat) {}
    ImportAbility CanImportThisStream(IPMStream* stream) override
    {
        return Rtf::CanRead(Peek(stream, kPeekBytes)) ? kFullyCompatible : kCannotImport;
    }

protected:
    ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error) override
    {
        return Rtf::Import(document, bytes, story, error);
    }
};

// Declared in the order in which they are asked.
constexpr InterfaceEntry kTaggedTextInterfaces[] = {{IID_IK2SERVICEPROVIDER, kImportServiceProviderImpl},
                                                    {IID_IIMPORTPROVIDER, kTaggedTextImportProviderImpl}};
constexpr InterfaceEntry kRTFInterfaces[] = {{IID_IK2SERVICEPROVIDER, kImportServiceProviderImpl},
                                             {IID_IIMPORTPROVIDER, kRTFImportProviderImpl}};
constexpr InterfaceEntry kTextInterfaces[] = {{IID_IK2SERVICEPROVIDER, kImportServiceProviderImpl},
                                              {IID_IIMPORTPROVIDER, kTextImportProviderImpl}};

}  // namespace

int32_t Count()
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    return registry ? registry->GetServiceProviderCount(kImportProviderService) : 0;
}

IImportProvider* QueryNth(int32_t index)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    // The -1 that FindByFormatName and ChooseFor give for "none" can be passed in directly and
    // yields null.
    if (!registry || index < 0) return nullptr;
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kImportProviderService, index));
    // The reference from QueryInterface goes to the caller, to be held in an InterfacePtr as the
    // loops below do; the one on the service provider ends with this scope.
    return provider ? static_cast<IImportProvider*>(provider->QueryInterface(IID_IIMPORTPROVIDER)) : nullptr;
}

int32_t FindByFormatName(const PMString& name)
{
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IImportProvider> provider(QueryNth(i));
        if (!provider) continue;
        for (int32_t f = 0; f < provider->CountFormats(); ++f)
            if (provider->GetFormatName(f) == name) return i;
    }
    return -1;
}

// A full match wins at once, while the first "might" is only remembered. If provider 0 answers
// might and provider 1 fully compatible, the result is 1; if no other matches, it is 0; if all
// refuse, -1.
int32_t ChooseFor(IPMStream* stream)
{
    int32_t maybe = -1;
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IImportProvider> provider(QueryNth(i));
        if (!provider) continue;
        const IImportProvider::ImportAbility ability = provider->CanImportThisStream(stream);
        // Done before the answer is looked at, so that the next provider, or the import after a
        // return, starts at the first byte again.
        stream->Seek(0, IPMStream::SeekFrom::kStart);
        if (ability == IImportProvider::kFullyCompatible) return i;
        if (ability == IImportProvider::kMightBeAbleToImport && maybe < 0) maybe = i;
    }
    return maybe;
}

bool ReadRest(IPMStream* stream, std::string& bytes, std::string* error)
{
    bytes.clear();
    uint8_t chunk[65536];
    while (true) {
        const size_t got = stream->XferByte(chunk, sizeof chunk);
        // The size is tested before the append, so bytes never grows past the limit; a text of
        // exactly kMaxImportBytes still passes.
        if (bytes.size() + got > kMaxImportBytes) {
            if (error) *error = "the text to import is larger than " + std::to_string(kMaxImportBytes >> 20) + " MB";
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(chunk), got);
        // A short read ends the loop. A stream of exactly 65536 bytes takes two rounds: a full
        // chunk, then one of 0 bytes.
        if (got < sizeof chunk) break;
    }
    // A failure also shows as a short read, so the state is what tells it from the end of the
    // stream. On false, bytes may hold the part already read.
    if (stream->GetStreamState() == IPMStream::StreamState::kFailure) {
        if (error) *error = "the text to import could not be read";
        return false;
    }
    return true;
}

std::string Peek(IPMStream* stream, size_t count)
{
    std::string bytes(count, '\0');
    if (!stream) return {};
    // Cuts the buffer to what was read. Otherwise a 5-byte text would carry 507 padding zeros, and
    // the plain text filter would refuse it.
    bytes.resize(stream->XferByte(reinterpret_cast<uint8_t*>(bytes.data()), count));
    return bytes;
}

void RegisterImportProviders(ObjectModel& model)
{
    RegisterHostImplementation<ImportServiceProvider>(model, kImportServiceProviderImpl);
    RegisterHostImplementation<TaggedTextImportProvider>(model, kTaggedTextImportProviderImpl);
    RegisterHostImplementation<RTFImportProvider>(model, kRTFImportProviderImpl);
    RegisterHostImplementation<TextImportProvider>(model, kTextImportProviderImpl);
    // Each boss joins the shared service provider, by which the registry finds it, with its own
    // import provider, which QueryNth reaches from there.
    model.AddClass(kHostPluginID, kTaggedTextImportProviderBoss, ClassID(), kTaggedTextInterfaces);
    model.AddClass(kHostPluginID, kRTFImportProviderBoss, ClassID(), kRTFInterfaces);
    model.AddClass(kHostPluginID, kTextImportProviderBoss, ClassID(), kTextInterfaces);
}

}  // namespace ImportProviders
