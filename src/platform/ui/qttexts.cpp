#include "qttexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPointer>

namespace yrk::ui {

namespace {

struct Text {
    const char* context;
    const char* source;
    const char* romanian;
};

// The texts as Qt's sources write them, accelerators included.
constexpr Text kTexts[] = {
    // the right-click menu of a line edit and of a text box
    {"QLineEdit", "&Undo", "&Anuleaza"},
    {"QLineEdit", "&Redo", "&Refa"},
    {"QLineEdit", "Cu&t", "&Taie"},
    {"QLineEdit", "&Copy", "&Copiaza"},
    {"QLineEdit", "&Paste", "&Lipeste"},
    {"QLineEdit", "Delete", "Sterge"},
    {"QLineEdit", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "&Undo", "&Anuleaza"},
    {"QWidgetTextControl", "&Redo", "&Refa"},
    {"QWidgetTextControl", "Cu&t", "&Taie"},
    {"QWidgetTextControl", "&Copy", "&Copiaza"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiaza adresa &legaturii"},
    {"QWidgetTextControl", "&Paste", "&Lipeste"},
    {"QWidgetTextControl", "Delete", "Sterge"},
    {"QWidgetTextControl", "Select All", "Selecteaza tot"},
    // a spin box's menu (a date box's too)
    {"QAbstractSpinBox", "&Select All", "&Selecteaza tot"},
    {"QAbstractSpinBox", "&Step up", "&Creste"},
    {"QAbstractSpinBox", "Step &down", "&Scade"},
    // the standard buttons of message boxes and button boxes
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "Abort", "Abandoneaza"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Cancel", "Renunta"},
    {"QPlatformTheme", "Discard", "Nu salva"},
    {"QPlatformTheme", "Don't Save", "Nu salva"},
    {"QPlatformTheme", "Close without Saving", "Inchide fara salvare"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Revino la valorile implicite"},
    // the same buttons under a GNOME desktop
    {"QGnomeTheme", "&OK", "&OK"},
    {"QGnomeTheme", "&Save", "&Salveaza"},
    {"QGnomeTheme", "&Cancel", "&Renunta"},
    {"QGnomeTheme", "&Close", "&Inchide"},
    {"QGnomeTheme", "Close without Saving", "Inchide fara salvare"},
    {"QMessageBox", "Show Details...", "Arata detaliile..."},
    {"QMessageBox", "Hide Details...", "Ascunde detaliile..."},
    {"QMessageBox", "OK", "OK"},
    // the calendar's buttons
    {"QCalendarWidget", "Previous Month", "Luna anterioara"},
    {"QCalendarWidget", "Next Month", "Luna urmatoare"},
};

const QHash<QString, QString>& romanian()
{
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> h;
        for (const Text& t : kTexts)
            h.insert(QLatin1String(t.context) + u'\x1f' + QLatin1String(t.source), QString::fromLatin1(t.romanian));
        return h;
    }();
    return texts;
}

} // namespace

QString RomanianQtTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return {};
    return romanian().value(QLatin1String(context) + u'\x1f' + QString::fromUtf8(sourceText));
}

void useRomanian(bool on)
{
    static const QLocale started = QLocale();
    static QPointer<RomanianQtTexts> texts;
    QLocale::setDefault(on ? QLocale(QLocale::Romanian, QLocale::Romania) : started);
    if (on && !texts) {
        texts = new RomanianQtTexts(QCoreApplication::instance());
        QCoreApplication::installTranslator(texts);
    } else if (!on && texts) {
        QCoreApplication::removeTranslator(texts);
        delete texts;
    }
}

} // namespace yrk::ui
