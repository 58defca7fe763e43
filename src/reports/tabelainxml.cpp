/*
 * Writes the rows of an open dataset as a flat XML file and asks where such a file should go.
 * fncTabelaInXml refuses an unusable dataset or an empty file name before it touches the disk,
 * then writes line by line, taking the root element's name from the query's own SQL and escaping
 * the values. A failed write ends the export and removes the file it had begun. chooseXmlFile
 * takes no part in the writing and only supplies a path.
 */
#include "reports/tabelainxml.h"

#include "listbase/listform.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QScopeGuard>

namespace yrk::reports {

namespace {

bool isNameChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

QString chooseXmlFile(const QString& folderName, const QString& fileName)
{
    const QString folder = listbase::exportFolder() + u'/' + folderName;
    QDir().mkpath(folder);
    const QString file = ui::dialogs().saveFile(QString(), folder + u'/' + fileName, QStringLiteral("XML (*.xml)"));
    // A cancelled dialog and a name with an extension of its own come back unchanged, so
    // journal.txt stays journal.txt.
    if (file.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + QStringLiteral(".xml");
}

QString xmlRootName(const QString& sql)
{
    const int f = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (f < 0)
        return {};
    // Skips the four letters and one separator: in "select * from view_x where" the match is at 9
    // and the name starts at 14, giving view_x. A second blank or a bracket there gives an empty
    // name, and a dot ends it.
    int i = f + 5;
    const int begin = i;
    while (i < sql.size() && isNameChar(sql.at(i)))
        ++i;
    return sql.mid(begin, i - begin);
}

QString xmlEscaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool fncTabelaInXml(db::Dataset* query, const QString& fileName, QString& message)
{
    if (!query) {
        message = QStringLiteral("Lipseste tabela.");
        return false;
    }
    if (query->state() != db::Dataset::Browse) {
        message = QStringLiteral("Tabela nu este deschisa sau in vizualizare.");
        return false;
    }
    if (fileName.isEmpty()) {
        message = QStringLiteral("Lipseste numele fisierului de export.");
        return false;
    }

    QFile file(fileName);
    const auto failed = [&] {
        // The error text and the open state have to be read before close(), which resets both.
        message = QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(fileName, file.errorString());
        // Only a file this call began is removed: one it could not open is
        // not its to delete.
        const bool begun = file.isOpen();
        file.close();
        if (begun)
            file.remove();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed();
    // Flushing after each line makes a full disk show up at the line that hits it; close() at the
    // end reports nothing.
    const auto line = [&file](const QString& text) {
        const QByteArray bytes = text.toUtf8() + '\r';
        return file.write(bytes) == bytes.size() && file.flush();
    };

    const QString root = xmlRootName(query->sql());
    const int remembered = query->recNo();
    // Puts the query back on its row on every way out after this point, failed writes included; an
    // empty query has no row to return to.
    const auto back = qScopeGuard([&] {
        if (!query->isEmpty())
            query->setRecNo(remembered);
    });
    if (!line(QStringLiteral("<?xml version=\"1.0\"?>")) || !line(u'<' + root + u'>'))
        return failed();
    const int fields = query->fieldCount();
    for (query->first(); !query->eof(); query->next()) {
        if (!line(QStringLiteral("  <Row>")))
            return failed();
        for (int i = 0; i < fields; ++i) {
            const db::Field& f = query->fieldAt(i);
            const QString value = f.isNull() ? f.displayText() : xmlEscaped(f.displayText());
            if (!line(QStringLiteral("     <") + f.name() + u'>' + value + QStringLiteral("</") + f.name() + u'>'))
                return failed();
        }
        if (!line(QStringLiteral("  </Row>")))
            return failed();
    }
    if (!line(QStringLiteral("</") + root + u'>'))
        return failed();
    if (!file.flush())
        return failed();
    file.close();
    message = QStringLiteral("Tabela convertita XML.");
    return true;
}

} // namespace yrk::reports
