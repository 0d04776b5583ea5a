#pragma once

#include <QString>
#include <string>

#include "foundation/catalogue.h"
#include "foundation/text_ids.h"
#include "shell/qt/qt_text.h"

namespace orv {

// The catalogue's text, or fallback when a catalogue of an older release
// lacks it (the View menu's texts are newer than some catalogues in use).
inline QString CatalogueText(const cTextCatalogue& texts, TextId id, const QString& fallback) {
  const std::string text = texts.GetText(id);
  if (text.empty() || text.rfind("***", 0) == 0) return fallback;
  return ToQString(text);
}

}  // namespace orv
