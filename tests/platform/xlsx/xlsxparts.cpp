/*
 * Builds small spreadsheet packages in memory, as a map from part name to bytes, and writes such a
 * map to disk as a zip archive. workbookWith fills the map from constant parts and from those that
 * workbook and sheet generate. writeZip stores the map as it stands and knows nothing of
 * workbooks, so a caller can change, add or drop a part between the two calls.
 */
#include "xlsxparts.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <zip.h>

bool writeZip(const QString& path, const Parts& parts)
{
    int err = 0;
    // ZIP_TRUNCATE drops the entries of a file already at this path, so the archive ends up with
    // the given parts alone.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [name, bytes] : parts) {
        void* copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        // The final 1 gives the buffer to libzip, which reads it at zip_close and releases it with
        // free(). That is why the bytes are copied into malloc memory first.
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        if (zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_discard(z);
            return false;
        }
    }
    // libzip writes the archive only on closing, so a path that cannot be written may fail here
    // rather than at zip_open.
    return zip_close(z) == 0;
}

namespace {

const QByteArray kRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// The targets use both notations: the first is relative to xl/, the second starts with a slash and
// counts from the package root. The ids must match the r:id values in workbook().
const QByteArray kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/other.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

QByteArray workbook(bool date1904)
{
    // The QByteArray wrapper makes the + below a concatenation; two plain literals could not be
    // added.
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904=")")
           + (date1904 ? "1" : "0") + R"("/>
<sheets><sheet name="Facturi" sheetId="1" r:id="rId1"/><sheet name="Alta" sheetId="2" r:id="rId2"/></sheets>
</workbook>)";
}

// Cells refer to these strings by position, from 0. In the last one the escape stands before a
// real line feed, so the decoded text holds both characters.
const QByteArray kShared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>Cod</t></si>
<si><r><rPr><b/></rPr><t>Furnizor </t></r><r><t xml:space="preserve">SRL</t></r><rPh sb="0" eb="1"><t>fonetic</t></rPh></si>
<si><t>linia 1_x000D_
linia 2</t></si>
</sst>)";

// Styles: 0 General, 1 built-in date 14, 2 custom date and time, 3 custom
// time, 4 custom number with a quoted "d" that is not a date.
const QByteArray kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3">
<numFmt numFmtId="164" formatCode="dd\.mm\.yyyy\ hh:mm"/>
<numFmt numFmtId="165" formatCode="h:mm"/>
<numFmt numFmtId="166" formatCode="#,##0.00&quot; lei de plata&quot;"/>
</numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/></cellXfs>
</styleSheet>)";

// The rows go in unescaped, so the caller must pass well-formed row elements.
QByteArray sheet(const QByteArray& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
           + rows + "</sheetData></worksheet>";
}

} // namespace

Parts workbookWith(const QByteArray& rows, bool date1904)
{
    return {{"_rels/.rels", kRels},
            {"xl/workbook.xml", workbook(date1904)},
            {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/sharedStrings.xml", kShared},
            {"xl/styles.xml", kStyles},
            {"xl/worksheets/sheet1.xml", sheet(rows)},
            {"xl/worksheets/other.xml", sheet(R"(<row r="1"><c r="A1"><v>7</v></c></row>)")}};
}
