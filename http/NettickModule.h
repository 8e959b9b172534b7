// Nettick's module service: the requests of the main merge plug-in (and of the scripting plug-in for 863) under
// the module code 'AQML', dispatched on their selector by HandleNettickMessage.
//
// Selectors 850 to 862 use the short form: the block's first area pointer leads to a 160-byte request area
// that the sender zeroes; the second pointer is null. In that area (native byte order):
//
//   offset  size  meaning
//        0     2  int16 written as 1 by the main merge plug-in's senders; not read
//        2     2  int16 the operation's result, written here (0 or a code of HTTPResultCodes.h)
//        8    8n  the selector's parameters, one 8-byte slot each: addresses, 32-bit values in the low half of
//                 the slot (lengths), or a byte in the lowest byte (flags)
//
// Selector 863 uses the long form: its three length-prefixed strings are in the argument slots 0 to 2 (offsets
// 584, 592, 600 of the argument area) and its result goes into the status word.
//
// The status word is 0 on entry and stays 0 for selectors 850 to 862, -1018 for a selector outside 850 to 863;
// 850, 851 and 862 without a request area are not handled (-1018); 852 to 861 without one answer 0 and do
// nothing. Texts handed back are new blocks of the shared memory service, freed by the sender; lengths travel
// apart and texts carry no terminator. Handles are 8-byte memory-service blocks owned by the sender, who frees
// them with 858.
#pragma once

#include <cstdint>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRequest.h"
#include "http/NettickPlugIn.h"

// Offset of parameter slot n (0-based): 8, 16, 24 ...

constexpr const char* kNettickVersionText = "1.04";
// When a log-in is given no source and no default source is set, it answers this text as the source.
constexpr const char* kNettickDefaultLogInSource = "URL";
// The most replacement pairs a query takes; a larger count is cut to it.
constexpr int32_t kNettickMaxPairs = 1024;

// Results of 863.
constexpr int32_t kParameterNameRefused = -6045;  // an empty name, or "<USER>" / "<PASSWORD>" (never kept)
constexpr int32_t kParameterTableFull = -6079;

class IORVSNettick : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSNETTICK;
};

void HandleNettickMessage(ModuleRequestBlock* block);

// The log-in (855) keeps the given source, user and password as the query dialog's current connection and hands
// back new blocks: the source (the default source when one is set, else the source given, else "URL"), and the
// user and the password as they were given, so that the caller's log-in is not lost.
//
// The work of 854 on a pair of handles: with both handles, a source text and a length above 0, the connection
// keeps the source, user and password (a password left empty is looked up in the secret store). Answers 0.
int16_t ConnectHTTPSource(void* environment, void* connection, const char* source, int32_t sourceLength,
                          const char* user, int32_t userLength, const char* password, int32_t passwordLength);
// The work of 852 and 858: new zeroed 8-byte handles (-10015 or -10014 when no memory; nothing is kept then),
// and freeing them with the connection's log-in (each variable set to null; null variables are passed over).
int16_t AllocateHTTPHandles(void** environment, void** connection);
void FreeHTTPHandles(void** environment, void** connection);

// The work of 863: sets the value and description of the table's entry of that name (the file is not written),
// or files a new entry in the first free one and writes the preferences file. Answers 0, kParameterNameRefused,
// kParameterTableFull, or the file layer's code when the new entry could not be written to the file.
int32_t SetHTTPReplaceableParameter(const uint8_t* name, const uint8_t* value, const uint8_t* description);
