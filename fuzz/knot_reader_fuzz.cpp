// libFuzzer target for the knot reader and writer: any bytes must read without
// crashing, and whatever tree they give must survive a write and a second read
// (see knot_roundtrip.cpp for the property and the trees it leaves out).

#include "knot_roundtrip.h"

#include <cstdio>
#include <cstdlib>

namespace {

void PrintBytes(const char* label, const QByteArray& bytes)
{
    std::fprintf(stderr, "%s (%lld bytes):\n%s\n", label, static_cast<long long>(bytes.size()),
                 bytes.toPercentEncoding(" <>/=\"?!&#;").constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const TKnotOptions options : RoundTripOptionSets()) {
        const TRoundTripResult result = CheckKnotRoundTrip(input, options);
        if (result.verdict == TRoundTripVerdict::Stable ||
            result.verdict == TRoundTripVerdict::Excluded)
            continue;
        std::fprintf(stderr, "knot round trip %s with tree options %u\n",
                     RoundTripVerdictName(result.verdict), unsigned(options));
        PrintBytes("first write", result.firstWrite);
        PrintBytes(result.verdict == TRoundTripVerdict::Different ? "read as text" : "second write",
                   result.secondWrite);
        std::abort();
    }
    return 0;
}
