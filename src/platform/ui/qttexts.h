#pragma once
// The program's language for what Qt itself shows: the calendar's month and
// day names (the locale) and the few texts of Qt's own a clerk meets (the
// edit boxes' right-click menu, the spin boxes' steps, the question boxes'
// buttons, the file dialogs). Qt's translations carry no Romanian file, so the Romanian texts
// are kept here.

#include <QTranslator>

namespace yrk::ui {

// Qt's own texts a clerk meets, in Romanian; any other text stays as Qt has it.
class RomanianQtTexts : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Romanian (locale and Qt's texts) or Qt's English with the locale the
// program started with. Windows made after the call follow it.
void useRomanian(bool romanian);
// Whether the program speaks Romanian: its own dialogs then stand in for the
// desktop's, whose words follow the desktop's language.
bool romanianInUse();

} // namespace yrk::ui
