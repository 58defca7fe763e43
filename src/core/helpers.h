#pragma once
// Free routines several screens share; they keep no state and touch the
// database only through the dataset they are given.

#include <QString>
#include <QStringList>

class QWidget;

namespace yrk::db {
class Dataset;
}

namespace yrk::core {

// Splits a pasted line at `separator`. There is always one piece more than
// separators; empty pieces stay; NUL characters are dropped.
QStringList fncImparteSir(const QString& text, QChar separator);

// Shows the picture YRK_JPG/<code>.JPG of the current folder in the QLabel
// named "dspImage" of `forma`. `mesaj` is empty on success, "Fisierul nu
// exista" when the file cannot be opened (the picture stays as it was), or
// "Fisierul imagine nu poate fi citi de pe disk" when it is not a picture.
void IncarcaImagineArticol(const QString& codImagine, QWidget* forma, QString& mesaj);

// Duplicates the current record: the dataset is left inserting a copy of
// every field (keys included), before the original, unposted. A read-only
// field refuses the copy with the dataset's error.
void DuplicarePozitieAdo(db::Dataset& ds);

// As above, copying only the writable fields, and numbering the copy's `scv`
// as the last position plus one (kept as copied when there is no such field).
void DuplicarePozitiePg(db::Dataset& ds);

// "RRGGBB" in hexadecimal as a colour value with red in the low byte
// (R + G * 256 + B * 65536). Anything else raises db::UserError.
int CuloareDinHex(const QString& hex);

// `x` rounded to `decimals` places, an exact half going to the even digit.
double roundHalfEven(double x, int decimals);

} // namespace yrk::core
