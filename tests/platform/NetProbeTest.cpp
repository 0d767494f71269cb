// The connection probe against listeners on 127.0.0.1: it answers within
// its deadline whatever the other side does, and never reaches further than
// loopback under KESTROV_NO_NETWORK=1.

#include "platform/NetProbe.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A TCP socket bound to 127.0.0.1 on a free port; listening with the given
// backlog, or only bound (connections to it are refused).
class LoopbackSocket {
public:
    // A backlog of nullopt leaves the socket bound but not listening, so connects to its port are
    // refused.
    explicit LoopbackSocket(std::optional<int> backlog)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address has port 0, so the kernel picks a free port, which getsockname then
        // reads back.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        if (backlog) {
            EXPECT_EQ(::listen(fd, *backlog), 0);
        }
    }
    ~LoopbackSocket() { ::close(fd); }

    int fd = -1;
    int port = 0;
};

// Connects until the listener's queue takes no more: the last connection
// stays unanswered. The sockets stay open for the fixture's life.
class QueueFiller {
public:
    // Makes up to 16 non-blocking connects. One that completes at once, or becomes writable or
    // fails within 200 ms, was answered. The first that stays unwritable for 200 ms sets full and
    // stops.
    explicit QueueFiller(int port)
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // Every descriptor is kept, the pending one included, so the listener's queue stays
            // full until the filler is destroyed.
            sockets.push_back(fd);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(uint16_t(port));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                continue;
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, 200) == 0) {
                full = true;
                return;
            }
        }
    }
    ~QueueFiller()
    {
        for (int fd : sockets)
            ::close(fd);
    }

    bool full = false;

private:
    std::vector<int> sockets;
};

// One interface that is up, running, not loopback and IPv4, which counts as connected.
std::vector<InterfaceAddress> OneConnectedInterface()
{
    return {{IFF_UP | IFF_RUNNING, AF_INET}};
}

std::chrono::milliseconds Elapsed(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

TEST(NetProbe, ALoopbackListenerIsOnlineWithoutAskingForInterfaces)
{
    LoopbackSocket listener(16);
    int listed = 0;
    // The lister counts its calls; a loopback literal host is expected to be probed directly
    // without listing interfaces.
    SystemNetProbe probe(QStringLiteral("127.0.0.1"), listener.port, 3000ms, [&] {
        ++listed;
        return std::vector<InterfaceAddress>{};
    });
    EXPECT_TRUE(probe.IsOnline());
    EXPECT_EQ(listed, 0);
}

TEST(NetProbe, AClosedPortIsOfflineAtOnce)
{
    // Bound but not listening, so the connect is refused at once; the 500 ms limit is well below
    // the default deadline.
    LoopbackSocket boundOnly(std::nullopt);
    SystemNetProbe probe(QStringLiteral("127.0.0.1"), boundOnly.port);
    const auto start = Clock::now();
    EXPECT_FALSE(probe.IsOnline());
    EXPECT_LT(Elapsed(start), 500ms);
}

TEST(NetProbe, AListenerThatNeverAnswersIsOfflineWithinTheDeadline)
{
    // Backlog 0, and the filler then fills the accept queue, so the probe's connect is neither
    // accepted nor refused and can end only at its deadline.
    LoopbackSocket listener(0);
    QueueFiller filler(listener.port);
    ASSERT_TRUE(filler.full) << "the listener kept accepting connections";
    SystemNetProbe probe(QStringLiteral("127.0.0.1"), listener.port, 300ms);
    const auto start = Clock::now();
    EXPECT_FALSE(probe.IsOnline());
    const auto took = Elapsed(start);
    // The 250 to 800 ms window around a 300 ms deadline fails both a probe that gives up early and
    // one that waits far past it.
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 800ms);
}

TEST(NetProbe, WithoutAConnectedInterfaceNothingIsTried)
{
    // Under KESTROV_NO_NETWORK=1 a lookup or connection would abort the test.
    testsupport::ScopedEnv noNetwork("KESTROV_NO_NETWORK", QStringLiteral("1"));
    // Only a loopback interface is reported, so for a non-loopback address or a name the probe
    // must give up before any lookup or connect.
    const std::vector<InterfaceAddress> loopbackOnly{{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, AF_INET}};
    for (const QString& host : {QStringLiteral("192.0.2.1"), QStringLiteral("tile.example.invalid")}) {
        SystemNetProbe probe(host, 443, 3000ms, [&] { return loopbackOnly; });
        EXPECT_FALSE(probe.IsOnline()) << host.toStdString();
    }
    // An empty host and port 0 are both offline without any attempt.
    EXPECT_FALSE(SystemNetProbe(QString(), 443).IsOnline());
    EXPECT_FALSE(SystemNetProbe(QStringLiteral("127.0.0.1"), 0).IsOnline());
}

TEST(NetProbe, ConnectedMeansALiveNonLoopbackInterfaceWithAnIpAddress)
{
    // Connected needs both IFF_UP and IFF_RUNNING, no IFF_LOOPBACK and an IPv4 or IPv6 family; a
    // link-layer or unspecified family does not count.
    const struct {
        InterfaceAddress address;
        bool connected;
    } cases[] = {
        {{IFF_UP | IFF_RUNNING, AF_INET}, true},
        {{IFF_UP | IFF_RUNNING, AF_INET6}, true},
        {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, AF_INET}, false},
        {{IFF_UP, AF_INET}, false},
        {{IFF_RUNNING, AF_INET}, false},
        {{IFF_UP | IFF_RUNNING, AF_PACKET}, false},
        {{IFF_UP | IFF_RUNNING, AF_UNSPEC}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasConnectedInterface({c.address}), c.connected) << c.address.flags << " " << c.address.family;
    // An empty list has no connected interface.
    EXPECT_FALSE(HasConnectedInterface({}));
}

TEST(NetProbe, LoopbackLiterals)
{
    for (const char* host : {"127.0.0.1", "127.255.3.4", "::1"})
        EXPECT_TRUE(IsLoopbackLiteral(QString::fromLatin1(host))) << host;
    for (const char* host : {"128.0.0.1", "localhost", "", "0.0.0.0", "::", "::ffff:127.0.0.1", "127.1"})
        EXPECT_FALSE(IsLoopbackLiteral(QString::fromLatin1(host))) << host;
}

TEST(NetProbeDeathTest, AProbeBeyondLoopbackAbortsUnderNoNetwork)
{
    // The threadsafe style re-runs this test in a new process for each death check, so the
    // environment variable is set again inside it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::ScopedEnv noNetwork("KESTROV_NO_NETWORK", QStringLiteral("1"));
    for (const QString& host : {QStringLiteral("192.0.2.1"), QStringLiteral("tile.example.invalid")}) {
        // With a connected interface reported, the probe goes on toward the host, and
        // KESTROV_NO_NETWORK=1 must turn that into an abort with this message.
        SystemNetProbe probe(host, 443, 3000ms, OneConnectedInterface);
        EXPECT_DEATH(probe.IsOnline(), "KESTROV_NO_NETWORK=1: refused a connection probe") << host.toStdString();
    }
}

}  // namespace
