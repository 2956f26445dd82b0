#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/update/IcmpEchoClient.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <vector>

namespace {

QString windowsError(DWORD code)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return message;
}

// The system's ICMP echo service: no privileges needed, one blocking request at a time.
class IcmpEchoClientWin final : public IcmpEchoClient {
public:
    ~IcmpEchoClientWin() override
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            IcmpCloseHandle(m_handle);
    }

    bool open() override
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            return true;
        m_handle = IcmpCreateFile();
        if (m_handle == INVALID_HANDLE_VALUE) {
            m_openError = QStringLiteral("The ICMP echo service cannot be opened: %1").arg(windowsError(GetLastError()));
            return false;
        }
        return true;
    }

    QString openError() const override { return m_openError; }

    Reply echo(const QString &host, const QByteArray &data, int receiveTimeoutMs, int packetSize) override
    {
        const std::optional<quint32> address = IcmpEcho::parseIPv4(host);
        if (!address)
            return {Reply::Kind::Failed, 0, QStringLiteral("\"%1\" is not an IPv4 address").arg(host)};
        if (!open())
            return {Reply::Kind::Failed, 0, m_openError};

        // Room for one reply with its data, an ICMP error message and the service's status block.
        constexpr DWORD ErrorRoom = 8;
        constexpr DWORD StatusBlockRoom = 16;
        const DWORD dataRoom = DWORD(qMax<qsizetype>(qMax(packetSize, 0), data.size())) + ErrorRoom;
        std::vector<char> buffer(sizeof(ICMP_ECHO_REPLY) + dataRoom + StatusBlockRoom);
        QByteArray request = data;
        const DWORD replies = IcmpSendEcho(m_handle, IPAddr(*address), request.data(), WORD(request.size()), nullptr,
                                           buffer.data(), DWORD(buffer.size()), DWORD(qMax(receiveTimeoutMs, 1)));
        if (replies == 0) {
            const DWORD code = GetLastError();
            // The IP_* status codes are answers of the network (time-out, unreachable): no reply.
            if (code >= IP_STATUS_BASE && code <= IP_STATUS_BASE + 100)
                return {Reply::Kind::TimedOut, 0, {}};
            return {Reply::Kind::Failed, 0, windowsError(code)};
        }
        const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(buffer.data());
        if (reply->Status != IP_SUCCESS || reply->Address != IPAddr(*address))
            return {Reply::Kind::TimedOut, 0, {}};
        return {Reply::Kind::Answered, int(reply->DataSize) + 8, {}};
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    QString m_openError;
};

}

std::unique_ptr<IcmpEchoClient> createPlatformIcmpEchoClient()
{
    return std::make_unique<IcmpEchoClientWin>();
}

#endif
