// The settings file form of a property bag. Only a regular file is read or replaced: a FIFO, device
// or directory under the name is refused, so that reading cannot hang on one nor saving replace it.
#include <components/property_bag.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace components {
namespace {

QString failure(const QString& path, const QString& reason) { return path + QLatin1String(": ") + reason; }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a file of `mode` is when it is not a regular file, for the error.
QString notRegular(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a directory, not a regular file");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a FIFO, not a regular file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device, not a regular file");
    }
    return QStringLiteral("not a regular file");
}

}  // namespace

PropertyBag::ParseResult PropertyBag::loadFromFile(const QString& path) {
    const auto failed = [&path](const QString& reason) {
        return ParseResult{std::nullopt, failure(path, reason)};
    };
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return failed(systemError(errno));
    }
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failed(systemError(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return failed(notRegular(info.st_mode));
    }
    // One byte past the limit tells a text over it, whatever the size said when it was asked.
    QByteArray text(kMaxTextBytes + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t count = ::read(fd, text.data() + done, static_cast<std::size_t>(text.size() - done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return failed(systemError(errno));
        }
        if (count == 0) {
            break;
        }
        done += count;
    }
    if (done > kMaxTextBytes) {
        return failed(QStringLiteral("more than the %1 bytes a settings file may hold").arg(kMaxTextBytes));
    }
    text.truncate(done);
    ParseResult result = fromUtf8(text);
    if (!result.bag) {
        result.error = path + QLatin1String(", ") + result.error;
    }
    return result;
}

std::optional<QString> PropertyBag::saveToFile(const QString& path) const {
    // The rename would put a regular file in the place of whatever is there, so look first (through
    // links, as the save follows them).
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return failure(path, notRegular(info.st_mode));
    }
    // QSaveFile's temporary is a new file (O_TMPFILE, or O_EXCL under a random name) linked only to
    // a name that is free, so a link planted beside the target is not followed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return failure(path, file.errorString());
    }
    file.write(toText().toUtf8());
    if (!file.commit()) {
        return failure(path, file.errorString());
    }
    return std::nullopt;
}

}  // namespace components
