// The requests behind the URL, module-message and status script methods: fetching a URL into text (scgr) or
// into a file (scdr) through the URL transfer service ('AQMl' 1319 and 1322, no sender code, URL transfer
// convention), sending a text message to any plug-in by the code a script names (1276), and the status
// companion's requests ('RozH' 1282, 1284 to 1287). The others use the general convention of AutomationBridge.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/bus/ModuleRequest.h"
#include "common/bus/StatusServiceRequests.h"
#include "host/base/PMString.h"

// 1319: slot 0 the URL (UTF-8), slot 1 the string that receives the answer's bytes (on failure the transfer
// error's description), slot 2 the transfer code.
int16_t FetchURLToText(const std::string& url, std::string& answer, int32_t& transferCode);
// 1322: slot 0 the URL, 1 the destination path (UTF-8), 2 the file time in and out, 3 the transfer code, 4 the
// error text, 5 the HTTP status.
int16_t DownloadURLToFile(const std::string& url, const std::string& destination, int32_t& fileTime,
                          int32_t& transferCode, std::string& errorText, int32_t& httpStatus);
// 1276 to the code: slot 0 the message, slot 1 the host string that receives the reply.
int16_t SendScriptMessageToModule(ModuleCode code, const PMString& message, PMString& reply);
// 'RozH' 1282: slot 0 the message, 1 the reply, 2 the destination.
int16_t PostQCMessage(const PMString& message, PMString& reply, const PMString& destination);
// 'RozH' 1286: slot 0 the text the companion returns.
int16_t RequestQCgp(PMString& text);
int16_t RequestQCop();
int16_t RequestQChf();
// 'RozH' 1284: slot 0 the text.
int16_t RequestQCho(const PMString& text);

// The URL as a script gives it with every blank replaced by "%20".
std::string EscapeURLBlanks(std::string_view url);

// The text of an answer's bytes by the script's choice of encoding: 1 UTF-8; 2 a zero-terminated Windows-1252
// text; any other value as the encoding sniffer says (UTF-8 with or without mark as UTF-8, everything else as a
// zero-terminated Windows-1252 text). Bytes that are not valid UTF-8 become replacement characters.
PMString DecodeURLAnswer(std::string_view bytes, int16_t encoding);
