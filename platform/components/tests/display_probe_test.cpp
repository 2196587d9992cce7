/*
 * Tests probeDisplay against environments made from five variables. A listening Unix socket plays
 * the compositor, an unused number plays a dead X display, and a real Xvfb plays a live X server.
 * The variables belong to the whole process, so the fixture saves them before a test and restores
 * them afterwards; otherwise one test would steer the next. The first test runs a table of
 * settings, and the second follows the X connection that a probe holds.
 */
#include <components/display_probe.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <optional>

#include "display_test_support.h"

namespace components {
namespace {

// A socket that listens, as a Wayland compositor's does.
class ListeningSocket {
  public:
    explicit ListeningSocket(const QString& path)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const QByteArray file = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
        // The chain stops at the first failure, so bind is not tried on an invalid descriptor nor
        // listen on an unbound socket. The outcome is kept for listening(), which the test must
        // check. Nothing calls accept, so a probe can count on connecting but on no reply.
        listening_ = socket_ >= 0 &&
                     ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(socket_, 1) == 0;
    }
    ~ListeningSocket() { ::close(socket_); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    [[nodiscard]] bool listening() const { return listening_; }

  private:
    int socket_;
    bool listening_ = false;
};

constexpr std::array<const char*, 5> kVariables = {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "DISPLAY",
                                                   "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};

// Sets the display variables for one case and puts the test program's own back afterwards.
class DisplayEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            // An unset variable stays nullopt and is unset again later. Saving it as an empty text
            // would bring it back as set but empty, which programs can tell apart.
            if (qEnvironmentVariableIsSet(kVariables[i])) {
                saved_[i] = qgetenv(kVariables[i]);
            }
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            set(kVariables[i], saved_[i]);
        }
    }
    static void set(const char* name, const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

  private:
    // Slot i belongs to kVariables[i].
    std::array<std::optional<QByteArray>, kVariables.size()> saved_;
};

using DisplayProbeTest = DisplayEnvironment;

TEST_F(DisplayProbeTest, FindsWhatQtWouldFindAndNamesWhatItAskedFor) {
    // In the runtime folder the compositor listens as wayland-0, the default name; wayland-1 is
    // a name with nothing behind it. "stale" stands for an X display no server holds.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Declared after the folder, so the socket is closed before the folder is removed.
    const ListeningSocket compositor(runtime.filePath(QStringLiteral("wayland-0")));
    ASSERT_TRUE(compositor.listening());
    const QByteArray stale = testing::unusedXDisplay().toLocal8Bit();
    const QByteArray absolute = QFile::encodeName(runtime.filePath(QStringLiteral("wayland-0")));
    struct Case {
        const char* what;
        const char* platform;  // QT_QPA_PLATFORM; null: unset
        const char* session;   // XDG_SESSION_TYPE
        const char* display;   // DISPLAY
        const char* wayland;   // WAYLAND_DISPLAY
        bool reachable;
        const char* name;
    };
    // In "xcb;offscreen" the X display fails and offscreen then succeeds, so the result is
    // reachable while the name is still the stale display. With "x11" as the session, the live
    // wayland-0 does not count. With a "wayland" session and no WAYLAND_DISPLAY, the default
    // wayland-0 is reached but the name stays empty, because none was given.
    const Case cases[] = {
        {"nothing named", nullptr, nullptr, nullptr, nullptr, false, ""},
        {"a stale X display", nullptr, nullptr, "stale", nullptr, false, "stale"},
        {"a stale X display asked for by name", "xcb", nullptr, "stale", "wayland-0", false, "stale"},
        {"an X session ignores the compositor", nullptr, "x11", "stale", "wayland-0", false, "stale"},
        {"offscreen needs no display", "offscreen", nullptr, "stale", nullptr, true, ""},
        {"Qt falls back along the list", "xcb;offscreen", nullptr, "stale", nullptr, true, "stale"},
        {"a platform with its arguments", "vnc:size=800x600", nullptr, "stale", nullptr, true, ""},
        {"the compositor by name", "wayland", nullptr, nullptr, "wayland-0", true, "wayland-0"},
        {"the compositor by path", "wayland-egl", nullptr, nullptr, "absolute", true, "absolute"},
        {"a name with no compositor", "wayland", nullptr, nullptr, "wayland-1", false, "wayland-1"},
        {"a Wayland session, the default name", nullptr, "wayland", "stale", nullptr, true, ""},
        {"a Wayland session without its compositor", nullptr, "wayland", "stale", "wayland-1", false,
         "wayland-1"},
    };
    // Turns a table entry into a variable's value: null means unset, "stale" and "absolute" stand
    // for texts known only at run time, and other text is taken as it is. The expected name goes
    // through the same mapping, so a compositor given by path must be reported by that full path.
    const auto value = [&](const char* text) -> std::optional<QByteArray> {
        if (text == nullptr) {
            return std::nullopt;
        }
        if (std::strcmp(text, "stale") == 0) {
            return stale;
        }
        if (std::strcmp(text, "absolute") == 0) {
            return absolute;
        }
        return QByteArray(text);
    };
    set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Each row sets all four variables, unset ones included, so nothing carries over from the row
    // before.
    for (const Case& c : cases) {
        set("QT_QPA_PLATFORM", value(c.platform));
        set("XDG_SESSION_TYPE", value(c.session));
        set("DISPLAY", value(c.display));
        set("WAYLAND_DISPLAY", value(c.wayland));
        const DisplayProbe probe = probeDisplay();
        EXPECT_EQ(probe.reachable, c.reachable) << c.what;
        EXPECT_EQ(probe.name.toLocal8Bit(), value(c.name).value_or(QByteArray())) << c.what;
    }
}

TEST_F(DisplayProbeTest, AnXServerThatAnswersIsReachableAndStaysSoForTheNextClient) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // Started, as X servers are by default, to start itself over whenever its last client leaves.
    QProcess server;
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output, which QProcess captures. A fixed number could clash with a running server.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted());
    // It writes the display number it took once it accepts connections.
    while (!server.canReadLine() && server.waitForReadyRead(30000)) {
    }
    // The wait ends with a full line, or when the server exits or is silent for 30 seconds. In the
    // latter cases the line is empty and the next check fails.
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display number";
    for (const char* name : {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
        qunsetenv(name);
    }
    // A number of 5 gives ":5", the form for a local display.
    qputenv("DISPLAY", ':' + number);
    // Not const, because its connection is released further down while the second probe's stays.
    DisplayProbe probe = probeDisplay();
    EXPECT_TRUE(probe.reachable);
    EXPECT_EQ(probe.name, QString::fromLatin1(':' + number));
    // The program's own connection (a second probe stands for Qt's) comes while the probe's is
    // held, so the server has a client all along and does not start over under it.
    const DisplayProbe program = probeDisplay();
    EXPECT_TRUE(program.reachable);
    // The order matters: `program` is still alive here, so the server keeps a client while the
    // first connection closes, and the probe after it finds the server running.
    probe.xConnection.reset();
    EXPECT_TRUE(probeDisplay().reachable);
    server.terminate();
    // Waits for the exit, so that the QProcess is not destroyed with its server still running.
    server.waitForFinished();
}

}  // namespace
}  // namespace components
