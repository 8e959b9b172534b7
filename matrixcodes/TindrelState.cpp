/*
 * Keeps the engine state in one function-local static, created on first use. Reset also resets the
 * foundation state, while the constructor sets only its own members.
 */
#include "matrixcodes/TindrelState.h"

#include "common/foundation/FoundationState.h"

namespace {

bool IsExcludedMarkerByte(uint8_t byte)
{
    return byte == 0 || byte == 10 || byte == 13 || byte == 40 || byte == 41 || byte == 92;
}

}  // namespace

void TindrelState::Reset()
{
    ResetOwn();
    GetFoundationState().Reset();
}

void TindrelState::ResetOwn()
{
    MakeDefaultSymbolPrefs(fPrefs);
    fStarted = false;
    fSymbolDialog.target = UIDRef();
    MakeDefaultSymbolPrefs(fSymbolDialog.working);
    fSymbolDialog.editing = false;
    fEPSNameCounter = 0;
    fMarkerGenerator.seed(kMarkerSeed);
}

std::array<uint8_t, 4> TindrelState::DrawMarkerBytes()
{
    std::array<uint8_t, 4> bytes{};
    // Redraws each byte until it passes; 250 of the 256 values do, so repeats are rare.
    for (uint8_t& byte : bytes) {
        do {
            byte = static_cast<uint8_t>(fMarkerGenerator() & 0xFF);
        } while (IsExcludedMarkerByte(byte));
    }
    return bytes;
}

TindrelState& GetTindrelState()
{
    static TindrelState state;
    return state;
}
