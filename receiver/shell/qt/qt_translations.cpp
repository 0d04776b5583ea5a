#include "shell/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orv {

namespace {

constexpr char kTranslatorName[] = "orv_qt_translations";

// Some languages ship only an older translation of Qt, written before the
// standard buttons' texts moved to the platform theme; those texts are then
// found under the dialogs that used to hold them.
class cQtTranslator final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (text.isEmpty() && context && qstrcmp(context, "QPlatformTheme") == 0) {
      for (const char* older : {"QDialogButtonBox", "QMessageBox", "QFileDialog"}) {
        text = QTranslator::translate(older, sourceText, disambiguation, n);
        if (!text.isEmpty()) break;
      }
    }
    return text;
  }
};

}  // namespace

QLocale LocaleOfLanguageName(const QString& name) {
  const QString wanted = name.trimmed().toUpper();
  if (wanted.isEmpty()) return QLocale::c();
  const QList<QLocale> all =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  for (const QLocale& locale : all) {
    if (locale.language() == QLocale::C) continue;
    if (locale.nativeLanguageName().toUpper() == wanted ||
        QLocale::languageToString(locale.language()).toUpper() == wanted)
      return QLocale(locale.language());  // the language's main territory
  }
  return QLocale::c();
}

bool InstallQtTranslations(const QString& languageName) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (app->findChild<QTranslator*>(QLatin1String(kTranslatorName))) return true;
  const QLocale locale = LocaleOfLanguageName(languageName);
  if (locale.language() == QLocale::C) return false;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new cQtTranslator(app);
  translator->setObjectName(QLatin1String(kTranslatorName));
  // "qt_xx" gathers every Qt module's translation; some languages only ship
  // the base module's.
  if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
      translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    QCoreApplication::installTranslator(translator);
    return true;
  }
  delete translator;
  return false;
}

}  // namespace orv
