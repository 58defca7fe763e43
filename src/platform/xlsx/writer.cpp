// libxlsxwriter bundles minizip; QuaZip exports the same zipOpen* symbols, and
// with both in one process workbook_close() ends up in QuaZip's copy and
// crashes. Reading workbooks therefore goes through libzip (reader.cpp).
#include "platform/xlsx/writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <vector>
#include <xlsxwriter.h>

namespace yrk::xlsx {

namespace {

// The message is libxlsxwriter's own text for the code; callers put it after the file's name in an
// Error.
QString describe(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// The default time is midnight, which turns a plain date into a whole Excel day. Milliseconds
// travel as a fraction of the seconds: 5 s and 250 ms give sec = 5.25.
lxw_datetime toLxw(const QDate& d, const QTime& t = QTime(0, 0))
{
    lxw_datetime dt{};
    dt.year = d.year();
    dt.month = d.month();
    dt.day = d.day();
    dt.hour = t.hour();
    dt.min = t.minute();
    dt.sec = t.second() + t.msec() / 1000.0;
    return dt;
}

// Excel has no dates before 1900: those are written as text.
bool representable(const QDate& d)
{
    return d.isValid() && d.year() >= 1900 && d.year() <= 9999;
}

// Packs the colour as 0xRRGGBB, so (255, 128, 0) becomes 0xFF8000; the alpha channel is dropped.
uint32_t rgb(const QColor& c)
{
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

// Each refused character becomes one underscore, so "a/b:c" gives "a_b_c". NUMBER serves only the
// fallback name, and that test comes last because the steps before it can leave nothing: "'''"
// ends up as "Sheet1" when NUMBER is 1.
QString cleanSheetName(const QString& name, int number)
{
    QString s = name;
    for (QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        s.replace(bad, u'_');
    // Excel also refuses a name that starts or ends with an apostrophe.
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    // 31 characters is Excel's limit for a sheet name.
    s = s.left(31);
    if (s.trimmed().isEmpty())
        s = QStringLiteral("Sheet%1").arg(number);
    return s;
}

} // namespace

// State shared by the writer's methods. The workbook owns its sheets and formats, so the raw
// pointers here are not freed one by one: workbook_close() releases them together with the
// workbook.
struct Writer::Impl {
    lxw_workbook* workbook = nullptr;
    // The sheet the write methods go to, the one added last; null until the first addSheet().
    lxw_worksheet* sheet = nullptr;
    QString tempPath;
    // The two byte arrays hold the encoded paths whose raw pointers go to workbook_new_opt(); as
    // members they outlast the constructor.
    QByteArray tempPathBytes;
    QByteArray tmpDirBytes;
    std::vector<std::pair<CellFormat, lxw_format*>> formats; // index + 1 is the handle
    // Names as given to the workbook, cleaned and made unique; addSheet() compares against them
    // and takes its numbering from their count.
    QStringList sheetNames;
    lxw_format* defaultDate = nullptr;
    lxw_format* defaultDateTime = nullptr;
    // Set by close() as soon as the workbook is released, whether or not that succeeded; the
    // destructor then leaves both the workbook and the temporary file alone.
    bool closed = false;
};

Writer::Writer(const QString& path) : Writer(path, Options{}) {}

Writer::Writer(const QString& path, Options options) : d(std::make_unique<Impl>()), m_path(path)
{
    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    if (!dir.exists())
        throw Error(QStringLiteral("Fisierul %1 nu poate fi creat: directorul %2 nu exista")
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dir.path())));
    // A directory of that name could not be replaced by the finished file, so it is refused here,
    // before any rows are written, and not at the end in close().
    if (target.exists() && !target.isFile())
        throw Error(QStringLiteral("Fisierul %1 nu poate fi creat: exista un director cu acest nume")
                        .arg(QDir::toNativeSeparators(path)));
    // A placeholder claims a unique name beside the target; libxlsxwriter
    // writes the finished archive over it.
    {
        // For "report.xlsx" the name is ".report.xlsx.", six characters chosen by Qt, then ".tmp".
        // Lying in the target's own directory, the file can be renamed into place without moving
        // to another volume.
        QTemporaryFile probe(dir.filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(target.fileName())));
        // The file must outlive this object, which only reserves the name; the end of the block
        // closes its handle before libxlsxwriter opens the same path.
        probe.setAutoRemove(false);
        if (!probe.open())
            throw Error(QStringLiteral("Fisierul %1 nu poate fi creat: %2")
                            .arg(QDir::toNativeSeparators(path), probe.errorString()));
        // The real name is known only after open(), which fills in the template.
        d->tempPath = probe.fileName();
    }
    d->tempPathBytes = QFile::encodeName(d->tempPath);
    d->tmpDirBytes = QFile::encodeName(QDir::tempPath());

    lxw_workbook_options opts{};
    opts.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    opts.tmpdir = d->tmpDirBytes.data();
    opts.use_zip64 = LXW_TRUE; // large sheets pass the 4 GB boundary of plain zip
    d->workbook = workbook_new_opt(d->tempPathBytes.constData(), &opts);
    if (!d->workbook) {
        // A constructor that throws runs no destructor, so the placeholder has to be removed here.
        QFile::remove(d->tempPath);
        throw Error(QStringLiteral("Fisierul %1 nu poate fi creat").arg(QDir::toNativeSeparators(path)));
    }
    // The two default formats stay out of the formats list and so have no handle; writeDate() and
    // writeDateTime() use them when no handle is given.
    d->defaultDate = workbook_add_format(d->workbook);
    format_set_num_format(d->defaultDate, "dd.mm.yyyy");
    d->defaultDateTime = workbook_add_format(d->workbook);
    format_set_num_format(d->defaultDateTime, "dd.mm.yyyy hh:mm:ss");
}

Writer::~Writer()
{
    if (d->workbook && !d->closed) {
        // libxlsxwriter has no way to abandon a workbook: closing it writes
        // the temporary file, which is then removed.
        workbook_close(d->workbook);
        d->workbook = nullptr;
    }
    // Must follow the closing above, which would otherwise write the file again after its removal.
    if (!d->closed && !d->tempPath.isEmpty())
        QFile::remove(d->tempPath);
}

void Writer::addSheet(const QString& name)
{
    QString clean = cleanSheetName(name, int(d->sheetNames.size()) + 1);
    // Sheet names are unique regardless of case.
    QString unique = clean;
    // Each try starts again from the cleaned name, so suffixes do not pile up, and room is made
    // for the suffix within 31 characters: " (2)" takes 4, leaving 27 of the name. A second "Data"
    // or "data" becomes "Data (2)" or "data (2)".
    for (int n = 2; d->sheetNames.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = clean.left(31 - int(suffix.size())) + suffix;
    }
    const QByteArray utf8 = unique.toUtf8();
    d->sheet = workbook_add_worksheet(d->workbook, utf8.constData());
    if (!d->sheet)
        throw Error(
            QStringLiteral("Fisierul %1: foaia %2 nu poate fi adaugata").arg(QDir::toNativeSeparators(m_path), unique));
    // Recorded only once the sheet exists, so a failed attempt does not use up the name.
    d->sheetNames << unique;
}

// Equal looks get the same handle, found by a linear search, so callers may ask again for a look
// they already used without adding formats to the workbook. The default look creates nothing and
// gives 0.
int Writer::format(const CellFormat& f)
{
    if (f == CellFormat{})
        return 0;
    for (size_t i = 0; i < d->formats.size(); ++i)
        if (d->formats[i].first == f)
            return int(i) + 1;
    lxw_format* lf = workbook_add_format(d->workbook);
    if (!f.numberFormat.isEmpty())
        format_set_num_format(lf, f.numberFormat.toUtf8().constData());
    if (f.bold)
        format_set_bold(lf);
    if (f.italic)
        format_set_italic(lf);
    if (f.fontColor.isValid())
        format_set_font_color(lf, rgb(f.fontColor));
    if (f.backgroundColor.isValid()) {
        format_set_pattern(lf, LXW_PATTERN_SOLID);
        format_set_bg_color(lf, rgb(f.backgroundColor));
    }
    // Only the horizontal flags count, and the first match wins: right, then centre, then left.
    // Vertical flags are ignored.
    if (f.alignment & Qt::AlignRight)
        format_set_align(lf, LXW_ALIGN_RIGHT);
    else if (f.alignment & Qt::AlignHCenter)
        format_set_align(lf, LXW_ALIGN_CENTER);
    else if (f.alignment & Qt::AlignLeft)
        format_set_align(lf, LXW_ALIGN_LEFT);
    if (f.wrap)
        format_set_text_wrap(lf);
    d->formats.emplace_back(f, lf);
    // The size after the insertion is the new entry's index + 1, the handle lookup() expects.
    return int(d->formats.size());
}

namespace {

// Turns a libxlsxwriter result into an Error. ROW and COL are 0-based, so a row equal to kMaxRows
// is the first one past the sheet.
void check(lxw_error e, const QString& path, int row, int col)
{
    if (e == LXW_NO_ERROR)
        return;
    if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE && row >= Writer::kMaxRows)
        throw Error(QStringLiteral("Fisierul %1: foaia Excel are cel mult %2 randuri")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(Writer::kMaxRows));
    if (e == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE && col >= Writer::kMaxColumns)
        throw Error(QStringLiteral("Fisierul %1: foaia Excel are cel mult %2 coloane")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(Writer::kMaxColumns));
    // Also reached by an out-of-range code within Excel's limits, as for a row already flushed in
    // constant-memory mode. The cell is shown 1-based: row 4, column 2 reads "5:3".
    throw Error(QStringLiteral("Fisierul %1: celula %2:%3 nu poate fi scrisa: %4")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(row + 1)
                    .arg(col + 1)
                    .arg(describe(e)));
}

} // namespace

// Lets a caller write without addSheet(): the first write then creates "Sheet1".
void Writer::ensureSheet()
{
    if (!d->sheet)
        addSheet();
}

// Handle 3 is entry 2. Zero, or a handle outside the list, gives null, which libxlsxwriter takes
// as no format.
static lxw_format* lookup(const std::vector<std::pair<CellFormat, lxw_format*>>& formats, int fmt)
{
    return fmt > 0 && size_t(fmt) <= formats.size() ? formats[size_t(fmt) - 1].second : nullptr;
}

void Writer::writeString(int row, int col, const QString& text, int fmt)
{
    ensureSheet();
    // Excel keeps at most 32767 characters in a cell.
    const QByteArray utf8 = (text.size() > kMaxStringLength ? text.left(kMaxStringLength) : text).toUtf8();
    check(worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), lookup(d->formats, fmt)),
          m_path, row, col);
}

void Writer::writeNumber(int row, int col, double value, int fmt)
{
    ensureSheet();
    check(worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(col), value, lookup(d->formats, fmt)), m_path, row,
          col);
}

void Writer::writeBool(int row, int col, bool value, int fmt)
{
    ensureSheet();
    check(worksheet_write_boolean(d->sheet, lxw_row_t(row), lxw_col_t(col), value ? 1 : 0, lookup(d->formats, fmt)),
          m_path, row, col);
}

void Writer::writeDate(int row, int col, const QDate& date, int fmt)
{
    ensureSheet();
    // Such a date goes out as text, 31.12.1899 as "31.12.1899", and an invalid one as an empty
    // string. In Qt's pattern the month is MM, unlike the mm of the Excel codes.
    if (!representable(date)) {
        writeString(row, col, date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(), fmt);
        return;
    }
    lxw_datetime dt = toLxw(date);
    lxw_format* f = fmt > 0 ? lookup(d->formats, fmt) : d->defaultDate;
    check(worksheet_write_datetime(d->sheet, lxw_row_t(row), lxw_col_t(col), &dt, f), m_path, row, col);
}

void Writer::writeDateTime(int row, int col, const QDateTime& moment, int fmt)
{
    ensureSheet();
    if (!moment.isValid() || !representable(moment.date())) {
        writeString(row, col, moment.isValid() ? moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString(),
                    fmt);
        return;
    }
    // The moment's own clock time is stored, with no conversion between time zones, as an Excel
    // date carries no zone.
    lxw_datetime dt = toLxw(moment.date(), moment.time());
    lxw_format* f = fmt > 0 ? lookup(d->formats, fmt) : d->defaultDateTime;
    check(worksheet_write_datetime(d->sheet, lxw_row_t(row), lxw_col_t(col), &dt, f), m_path, row, col);
}

void Writer::writeBlank(int row, int col, int fmt)
{
    ensureSheet();
    check(worksheet_write_blank(d->sheet, lxw_row_t(row), lxw_col_t(col), lookup(d->formats, fmt)), m_path, row, col);
}

void Writer::write(int row, int col, const QVariant& value, int fmt)
{
    // A null leaves the cell out altogether unless a look is given; then a blank cell carries it,
    // so a fill can run on across empty cells.
    if (!value.isValid() || value.isNull()) {
        if (fmt > 0)
            writeBlank(row, col, fmt);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // Excel keeps numbers as doubles, so 64-bit integers are exact only up to 2^53
        // (9007199254740992); longer codes should be passed as text.
        writeNumber(row, col, value.toDouble(), fmt);
        break;
    case QMetaType::Bool:
        writeBool(row, col, value.toBool(), fmt);
        break;
    case QMetaType::QDate:
        writeDate(row, col, value.toDate(), fmt);
        break;
    case QMetaType::QDateTime:
        writeDateTime(row, col, value.toDateTime(), fmt);
        break;
    case QMetaType::QByteArray:
        writeString(row, col, QString::fromUtf8(value.toByteArray()), fmt);
        break;
    // A QTime lands here too and is stored as text, not as an Excel time.
    default:
        writeString(row, col, value.toString(), fmt);
        break;
    }
}

void Writer::setColumnWidth(int col, double width)
{
    ensureSheet();
    // First and last column are the same, so one column is set. Row 0 is passed only to fill
    // check()'s arguments.
    check(worksheet_set_column(d->sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr), m_path, 0, col);
}

// ROWS is a count from the top, so 1 keeps a single header row in view; the 0 leaves the columns
// unfrozen.
void Writer::freezeRows(int rows)
{
    ensureSheet();
    worksheet_freeze_panes(d->sheet, lxw_row_t(rows), 0);
}

void Writer::defineName(const QString& name, const QString& range)
{
    // The formula's "=" is added here, so RANGE comes without it.
    if (workbook_define_name(d->workbook, name.toUtf8().constData(), ('=' + range).toUtf8().constData())
        != LXW_NO_ERROR)
        throw Error(
            QStringLiteral("Fisierul %1: numele %2 nu poate fi definit").arg(QDir::toNativeSeparators(m_path), name));
}

void Writer::close()
{
    if (d->closed)
        return;
    if (!d->sheet)
        addSheet();
    // This writes the whole archive to the temporary path and frees the workbook even on failure.
    // The pointer is cleared and the flag set before the result is looked at, so that the
    // destructor cannot close it a second time after a throw.
    const lxw_error e = workbook_close(d->workbook);
    d->workbook = nullptr;
    d->closed = true;
    if (e != LXW_NO_ERROR) {
        QFile::remove(d->tempPath);
        throw Error(
            QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(QDir::toNativeSeparators(m_path), describe(e)));
    }
    // rename() does not replace; the earlier file goes only once the new one
    // is complete.
    if (QFileInfo::exists(m_path) && !QFile::remove(m_path)) {
        // The earlier file is still in place, so only the new one is discarded.
        QFile::remove(d->tempPath);
        throw Error(QStringLiteral("Fisierul %1 nu poate fi inlocuit: este folosit de alt program sau nu aveti drept "
                                   "de scriere")
                        .arg(QDir::toNativeSeparators(m_path)));
    }
    QFile temp(d->tempPath);
    if (!temp.rename(m_path)) {
        const QString why = temp.errorString();
        QFile::remove(d->tempPath);
        throw Error(QStringLiteral("Fisierul %1 nu poate fi creat: %2").arg(QDir::toNativeSeparators(m_path), why));
    }
}

} // namespace yrk::xlsx
