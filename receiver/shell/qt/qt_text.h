#pragma once

#include <QString>
#include <string>

#include "foundation/text.h"

// The receiver's texts are Windows-1252; only the screen and the clipboard
// see Unicode.
namespace orv {

inline QString ToQString(const std::string& cp1252) {
  return QString::fromStdString(ToUtf8(cp1252));
}

// A text whose lines end with CR LF, as Qt shows lines (LF).
inline QString ToQStringLines(const std::string& cp1252) {
  QString text = ToQString(cp1252);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace orv
