#pragma once

#include <QLocale>
#include <QString>

namespace orv {

// The locale whose language has name as its own (native) or English name,
// compared in upper case as the language dialog compares; the C locale when
// none has.
QLocale LocaleOfLanguageName(const QString& name);

// Makes Qt's own texts (standard buttons such as Yes and No, the standard
// dialogs) speak the language the catalogue is written in: languageName is
// the catalogue's own name for it (its entry 0). Qt's translation files come
// from Qt's translations folder. Installs once per run; later calls only
// say whether it was installed. False when no translation of Qt was found
// for the language (Qt then stays in English).
bool InstallQtTranslations(const QString& languageName);

}  // namespace orv
