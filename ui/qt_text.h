// Vok's UTF-8 texts and Qt's strings, at the edge where they meet the toolkit.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vok {

inline QString ToQt(std::u8string_view text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                             static_cast<qsizetype>(text.size()));
}

inline std::u8string FromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                         static_cast<std::size_t>(utf8.size()));
}

}  // namespace vok
