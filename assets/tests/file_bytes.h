#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace asset_files {

// The whole content of a file or a Qt resource; throws when it cannot be read.
inline std::vector<std::uint8_t> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    const QByteArray content = file.readAll();
    return {content.begin(), content.end()};
}

}  // namespace asset_files
