// Feeds arbitrary bytes to every data-structure reader, as their stream (hex
// encoded) and as raw text. No input may crash a reader or make it allocate
// beyond its own size, and whatever a reader accepts must write back to a string
// that reads back to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/DS_Grid.h"
#include "library/DS_Map.h"
#include "library/DS_Sequence.h"

namespace {

template <class T>
void Check(std::string_view hex) {
    T c;
    if (qr::ReadDSString(c, hex) != qr::DSREAD_OK) return;
    const std::string once = qr::WriteDSString(c);
    T again;
    if (qr::ReadDSString(again, once) != qr::DSREAD_OK || qr::WriteDSString(again) != once)
        std::abort();
}

void CheckAll(std::string_view hex) {
    Check<qr::CDS_Stack>(hex);
    Check<qr::CDS_Queue>(hex);
    Check<qr::CDS_List>(hex);
    Check<qr::CDS_Map>(hex);
    Check<qr::CDS_Priority>(hex);
    Check<qr::CDS_Grid>(hex);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qr::CStream bytes(std::vector<uint8_t>(data, data + size));
    CheckAll(qr::StreamToHex(bytes));
    CheckAll(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
