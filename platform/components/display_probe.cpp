#include <components/display_probe.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <cerrno>
#include <cstring>

namespace components {
namespace {

// libxcb's own connect, loaded for the check alone so that the framework links no X library: it
// reaches the server exactly as Qt's xcb platform will (abstract or file socket, TCP, authority).
// The connection, or null when the server does not answer.
std::shared_ptr<void> connectToXServer() {
    auto xcb = std::make_shared<QLibrary>(QStringLiteral("xcb"), 1);
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(xcb->resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(xcb->resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(xcb->resolve("xcb_disconnect"));
    // Without libxcb Qt's xcb platform does not load either.
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        return nullptr;
    }
    const auto close = [xcb, disconnect](void* connection) {
        disconnect(connection);
        xcb->unload();
    };
    void* connection = connect(nullptr, nullptr);  // never null: a failed one carries its error
    if (hasError(connection) != 0) {
        close(connection);
        return nullptr;
    }
    return {connection, close};
}

// As libwayland-client finds the socket `name`: a path of its own or a name in $XDG_RUNTIME_DIR.
QString waylandSocketPath(const QString& name) {
    if (QDir::isAbsolutePath(name)) {
        return name;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + u'/' + name;
}

bool listensOn(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address{};
    if (file.isEmpty() || static_cast<std::size_t>(file.size()) >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    // Not blocking: a listener whose queue is full answers EAGAIN at once instead of holding us.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const bool listening =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    ::close(socket);
    return listening;
}

// Qt's order: QT_QPA_PLATFORM's list, else the Wayland session's platform, then X.
QStringList platformsTried() {
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        return named.split(u';', Qt::SkipEmptyParts);
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")) {
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    }
    return {QStringLiteral("xcb")};
}

}  // namespace

DisplayProbe probeDisplay() {
    DisplayProbe probe;
    for (const QString& entry : platformsTried()) {
        const QString platform = entry.section(u':', 0, 0);  // "vnc:size=800x600" names vnc
        QString name;
        if (platform == QLatin1String("xcb")) {
            name = qEnvironmentVariable("DISPLAY");
            if (!name.isEmpty()) {
                probe.xConnection = connectToXServer();
            }
            probe.reachable = probe.xConnection != nullptr;
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            name = qEnvironmentVariable("WAYLAND_DISPLAY");
            probe.reachable =
                listensOn(waylandSocketPath(name.isEmpty() ? QStringLiteral("wayland-0") : name));
        } else {
            probe.reachable = true;
        }
        if (probe.name.isEmpty()) {
            probe.name = name;
        }
        if (probe.reachable) {
            return probe;
        }
    }
    return probe;
}

}  // namespace components
