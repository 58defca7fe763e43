/*
 * Runs one SQL query and writes its columns and rows as a DATAPACKET document. An export checks
 * that a connection and a file name are set, reads the whole result, then streams the column
 * descriptions followed by the rows into a save file that replaces the target when committed.
 * Connection, query and file name are state kept on the writer, so a caller sets them before
 * exporting. Failures found here leave as db::DbError.
 */
#include "suite_lists/sql2xml.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/result.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace yrk::suite_lists {

namespace {

// Text, memo and unknown columns share the fallback after the switch, so an enum value added later
// and not listed here is written as a string too.
QString fieldType(db::FieldType t)
{
    switch (t) {
    case db::FieldType::Integer:
        return QStringLiteral("i4");
    case db::FieldType::LargeInt:
        return QStringLiteral("i8");
    case db::FieldType::Float:
        return QStringLiteral("r8");
    case db::FieldType::Numeric:
        return QStringLiteral("fixed");
    case db::FieldType::Boolean:
        return QStringLiteral("boolean");
    case db::FieldType::Date:
        return QStringLiteral("date");
    case db::FieldType::DateTime:
        return QStringLiteral("dateTime");
    case db::FieldType::Time:
        return QStringLiteral("time");
    case db::FieldType::Bytes:
        return QStringLiteral("bin.hex");
    case db::FieldType::String:
    case db::FieldType::Memo:
    case db::FieldType::Unknown:
        break;
    }
    return QStringLiteral("string");
}

// A value as the packet holds it: dates as yyyyMMdd, moments as
// yyyyMMddTHH:mm:ss, booleans as TRUE/FALSE, numbers and text as the server
// writes them.
QString packetValue(const db::Result& r, int row, int col)
{
    switch (r.columnType(col)) {
    case db::FieldType::Date:
        return r.value(row, col).toDate().toString(QStringLiteral("yyyyMMdd"));
    case db::FieldType::DateTime:
        return r.value(row, col).toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss"));
    case db::FieldType::Boolean:
        return r.value(row, col).toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        break;
    }
    return r.text(row, col);
}

} // namespace

void TSql2Xml::setsFile(const QString& name)
{
    // "stoc" becomes "stoc.xml", while "stoc.XML" is kept as given.
    m_file = name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".xml");
}

void TSql2Xml::ExportSql2Xml()
{
    if (!Connection)
        throw db::DbError(QStringLiteral("Lipseste conexiunea la baza de date."));
    if (m_file.isEmpty())
        throw db::DbError(QStringLiteral("Lipseste numele fisierului de export."));
    // The rows first: a failing query leaves the file alone.
    const db::Result r = Connection->exec(sSql);

    // QSaveFile writes to a temporary file until commit(), so a write that fails halfway leaves
    // the earlier file intact.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        throw db::DbError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(m_file, file.errorString()));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (int c = 0; c < r.columnCount(); ++c) {
        // Attributes written after writeEmptyElement still belong to that element until the next
        // one starts.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), r.columnName(c));
        xml.writeAttribute(QStringLiteral("fieldtype"), fieldType(r.columnType(c)));
        if (r.columnSize(c) > 0)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(r.columnSize(c)));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (int row = 0; row < r.rowCount(); ++row) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int c = 0; c < r.columnCount(); ++c) {
            if (!r.isNull(row, c))
                xml.writeAttribute(r.columnName(c), packetValue(r, row, c));
        }
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    // hasError() is tested first: after a stream error commit() is not reached and the temporary
    // file is dropped with `file`.
    if (xml.hasError() || !file.commit())
        throw db::DbError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(m_file, file.errorString()));
}

TSql2Xml& sql2Xml()
{
    // Built at the first call and kept until the program ends, so the connection, query and name
    // set for one export are still there at the next.
    static TSql2Xml writer;
    return writer;
}

} // namespace yrk::suite_lists
