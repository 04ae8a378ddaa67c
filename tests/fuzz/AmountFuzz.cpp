// The amount reader: any text is read or refused with its message; what it reads is a number.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "text/AmountReader.h"
#include "text/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const long double amount = bp::readAmount(bp::fuzz::bytesOf(data, size));
        if (!std::isfinite(amount)) std::abort();
    } catch (const bp::Error&) {
    }
    return 0;
}
