// libFuzzer harness over the DCP reply parser: any bytes as a frame captured on the wire. Whatever the
// parser accepts must keep the frame rules (size, visible station names, a type of station of at most
// 240 characters without control characters, the sender as MAC address), and a Set answer answers
// the block that was asked.
// Build and run:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTESSORA_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_dcp
//   mkdir -p corpus-dcp && cp fuzz/dcp-seeds/* corpus-dcp/
//   build-fuzz/fuzz/fuzz_dcp -max_total_time=600 -max_len=2000 corpus-dcp
#include "core/discovery/DcpFrame.h"

#include <cstdlib>
#include <cstring>

namespace {

// The receiver and transaction of the seed frames, so that mutations reach the block parser.
constexpr MacAddress Ours = {0x02, 0x00, 0x00, 0x00, 0xd0, 0x01};
constexpr MacAddress Device = {0x00, 0x1b, 0x1e, 0x30, 0x51, 0x01};
constexpr quint32 Xid = 0x7e550001;

bool visible(const QString &text)
{
    if (text.size() > Dcp::MaxStationText)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// The type of station may hold any sign beyond ASCII, never a control character.
bool shown(const QString &text)
{
    if (text.size() > Dcp::MaxStationText)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            return false;
    return true;
}

constexpr Dcp::SetOption Asked[] = {Dcp::SignalOption, Dcp::NameOfStationOption, Dcp::IpParameterOption,
                                    Dcp::ResetToFactoryOption};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char *>(data), qsizetype(size));
    const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(frame, Ours, Xid);
    if (reply.verdict == Dcp::Verdict::Accepted) {
        if (size > size_t(Dcp::MaxFrameSize) || size < 14)
            std::abort();
        if (std::memcmp(reply.device.mac.data(), data + 6, 6) != 0 || (data[6] & 1))
            std::abort();
        if (!visible(reply.device.nameOfStation) || !shown(reply.device.typeOfStation))
            std::abort();
    } else if (!(reply.device == Dcp::Device())) {
        std::abort();
    }
    for (const Dcp::SetOption option : Asked) {
        const Dcp::SetReply set = Dcp::parseSetResponse(frame, Ours, Device, Xid, option);
        if (set.verdict == Dcp::Verdict::Accepted
            && (size > size_t(Dcp::MaxFrameSize) || std::memcmp(data + 6, Device.data(), 6) != 0))
            std::abort();
        if (set.verdict != Dcp::Verdict::Accepted && set.blockError != Dcp::NoError)
            std::abort();
    }
    return 0;
}
