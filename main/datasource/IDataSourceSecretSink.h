// Where the passwords of record definitions go, and where a session finds them again. DDF text never keeps a data-source password: the writer leaves
// passwords out, and when an older DDF file carries one, the parser hands it to this sink and keeps it out of the
// definition. The secret store of the platform implements the sink; tests use an in-memory double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class DataSourceSecretKind : int16_t {
    kODBC = 1,
    kHTTP = 2,
};

class IDataSourceSecretSink {
public:
    virtual ~IDataSourceSecretSink() = default;
    // Keeps the password in the entry named by the kind, the source name and the user id, replacing an older
    // entry of that name. Answers 0, or a non-zero status when it could not be kept. The bytes are only
    // borrowed for the call: the caller wipes them afterwards.
    virtual int16_t StorePassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                                  std::string_view password) = 0;
    // The password kept in the entry named by the kind, the source name and the user id: 0 with the password,
    // or a non-zero status (nothing kept, or the store cannot answer) with the password emptied. The caller
    // wipes the password when done and never logs or shows it. A sink that keeps nothing answers not found.
    virtual int16_t LookupPassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                                   std::string& password)
    {
        (void)kind;
        (void)sourceName;
        (void)userId;
        password.clear();
        return 1;
    }
};
