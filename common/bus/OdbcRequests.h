// The selectors of the ODBC data-source companion ('AQMj'), a companion outside this suite that the main merge
// plug-in's data sources and the scripting plug-in address. Requests 800 to 812 use the 152-byte parameter area
// that the HTTP data companion's requests use too (one int16 version word, the int16 result at 2, argument slot n
// at 8 + 8n; HttpDataRequests.h); 813 is the long form with its three length-prefixed strings in the argument
// slots 0 to 2.
#pragma once

#include <cstdint>

enum class OdbcSelector : int32_t {
    kQueryODBCModuleVersion = 800,
    kAllocODBCHandles = 802,
    kConnectODBCSource = 804,
    kBrowseODBCDataSource = 805,
    kDisconnectODBCSource = 807,
    kFreeODBCHandles = 808,
    kGetSQLFragmentFileName = 809,
    kSendODBCStatement = 810,
    kRequestOdbcLogin = 812,
    kSetODBCReplaceableParameter = 813,
};
constexpr int32_t SelectorNumber(OdbcSelector selector) { return static_cast<int32_t>(selector); }
