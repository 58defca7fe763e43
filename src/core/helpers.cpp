/*
 * Small helpers for the screens: splitting text, showing an article's picture, duplicating a
 * dataset row, and converting colours and amounts. They keep no state between calls; results come
 * back as return values or through the label, message or dataset passed in.
 */
#include "helpers.h"

#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace yrk::core {

// Empty pieces are kept: "a;;b" split at ';' gives "a", "" and "b", and an empty text gives one
// empty piece.
QStringList fncImparteSir(const QString& text, QChar separator)
{
    QStringList pieces{QString()};
    for (const QChar c : text) {
        if (c == separator)
            pieces.append(QString());
        else if (c != QChar(u'\0'))
            pieces.last().append(c);
    }
    return pieces;
}

// An empty mesaj on return means the picture was set.
void IncarcaImagineArticol(const QString& codImagine, QWidget* forma, QString& mesaj)
{
    mesaj.clear();
    const QString path = QDir::currentPath() + QStringLiteral("/YRK_JPG/") + codImagine + QStringLiteral(".JPG");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        mesaj = QStringLiteral("Fisierul nu exista");
        return;
    }
    QImage image;
    auto* target = forma ? forma->findChild<QLabel*>(QStringLiteral("dspImage")) : nullptr;
    if (!image.loadFromData(file.readAll(), "JPG") || !target) {
        mesaj = QStringLiteral("Fisierul imagine nu poate fi citi de pe disk");
        return;
    }
    target->setPixmap(QPixmap::fromImage(image));
}

namespace {

// Must run before insert(), which makes the new row current and the source values unreachable
// through the fields.
std::vector<QVariant> currentValues(const db::Dataset& ds)
{
    std::vector<QVariant> values;
    values.reserve(size_t(ds.fieldCount()));
    for (int i = 0; i < ds.fieldCount(); ++i)
        values.push_back(ds.fieldAt(i).value());
    return values;
}

} // namespace

void DuplicarePozitieAdo(db::Dataset& ds)
{
    const std::vector<QVariant> values = currentValues(ds);
    ds.insert();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        db::Field& f = ds.fieldAt(i);
        if (!f.isCalculated())
            f.setValue(values[size_t(i)]);
    }
}

void DuplicarePozitiePg(db::Dataset& ds)
{
    const std::vector<QVariant> values = currentValues(ds);
    // Counted before the insert, so a dataset of 4 rows gives the copy line number 5.
    const int positions = ds.recordCount();
    ds.insert();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        db::Field& f = ds.fieldAt(i);
        if (!f.readOnly && !f.isCalculated())
            f.setValue(values[size_t(i)]);
    }
    // A dataset without a line number keeps the copied values as they are.
    if (db::Field* scv = ds.findField(QStringLiteral("scv"))) {
        try {
            scv->setValue(positions + 1);
        } catch (const std::exception&) {
        }
    }
}

// The first pair lands in the lowest byte: "FF8000" gives 255 + 128 * 256 + 0 = 33023. A missing
// or non-hex pair throws; characters after the sixth are ignored.
int CuloareDinHex(const QString& hex)
{
    static const QRegularExpression pair(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString piece = hex.mid(i * 2, 2);
        if (!pair.match(piece).hasMatch())
            throw db::UserError(QStringLiteral("'$%1' is not a valid integer value").arg(piece));
        parts[i] = piece.toInt(nullptr, 16);
    }
    return parts[0] + parts[1] * 256 + parts[2] * 65536;
}

double roundHalfEven(double x, int decimals)
{
    const double p = std::pow(10.0, decimals);
    const double s = x * p;
    const double fl = std::floor(s);
    const double diff = s - fl;
    // A binary double rarely holds an exact half: 2.675 is 267.49999.. cents.
    // A difference within the noise of the multiplication counts as a tie.
    constexpr double eps = 1e-7;
    double r;
    // On a tie the even neighbour wins: 2.675 at two decimals has floor 267, odd, so 2.68; 2.665
    // has 266 and stays 2.66. Since floor goes downwards, -2.5 gives -2.
    if (std::fabs(diff - 0.5) < eps)
        r = std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
    else
        r = std::round(s);
    return r / p;
}

} // namespace yrk::core
