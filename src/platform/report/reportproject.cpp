/*
 * Finds a report project by name and turns its JSON into layouts, refusing a file that breaks the
 * format's rules. load() has resolve() try the name against several folders, loadFile() reads the
 * file found, and parse() checks the root object and builds one layout per entry of "layouts". The
 * Parser's methods follow the nesting of the JSON and pass down a "where" text that grows at each
 * level, so that an error names the exact place. Problems are thrown as ReportError, so a caller
 * gets either a whole project or none. Layout names are compared in any case, both here and in the
 * later lookups.
 */
#include "platform/report/reportproject.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace yrk::report {

namespace {

// ---------------------------------------------------------------- lookup

QString normalizedName(const QString& name)
{
    // Brings the spellings of a project name to one form: "rpt_yrk\RVNir" becomes
    // "rpt_yrk/RVNir.rav". An empty or blank name stays empty, which resolve() takes as not found.
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    if (n.isEmpty())
        return n;
    // Only the last part is searched for a dot, so a dot in a folder's name does not keep the
    // extension from being added.
    const QString file = n.section(u'/', -1);
    if (!file.contains(u'.'))
        n += QStringLiteral(".rav");
    return n;
}

// Walks `relative` from `base`, matching each part in any case, so that a
// project named "rpt_yrk\RVNir.rav" is found as rpt_yrk/RvNir.rav.
QString findIgnoringCase(const QString& base, const QString& relative)
{
    // searchBases() gives an empty base for an absolute path, whose parts are then walked from the
    // root.
    QDir dir(base.isEmpty() ? QStringLiteral("/") : base);
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part == QLatin1String("."))
            continue;
        // Going up is handled before the lookup, because the listing below leaves out "." and
        // "..".
        if (part == QLatin1String("..")) {
            if (!dir.cdUp())
                return {};
            continue;
        }
        QString found;
        // The exact spelling is tried first. It wins over a neighbour that differs only in case,
        // and it spares reading the folder.
        if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            // Hidden and system entries are listed too, so that they can be matched in any case
            // like the others. If several entries differ only in case, the first one listed is
            // taken.
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
        }
        if (found.isEmpty())
            return {};
        const QFileInfo info(dir.filePath(found));
        // The last part has to be a file and each part before it a folder; a folder that bears the
        // project's name counts as not found.
        if (last)
            return info.isFile() ? info.absoluteFilePath() : QString();
        if (!info.isDir() || !dir.cd(found))
            return {};
    }
    // Reached when the path has no parts or ends in "." or "..", and so names no file.
    return {};
}

// Gives the folders to search, in order of preference: the current one, the program's own, then
// the one set at build time. An absolute path gets a single empty base, which findIgnoringCase()
// reads as the root and load() as a sign that there are no folders to list in its message.
QStringList searchBases(const QString& normalized)
{
    if (QDir::isAbsolutePath(normalized))
        return {QString()};
    QStringList bases{QDir::currentPath()};
    // applicationDirPath() needs an application object, so without one this folder is passed over.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        // Comparing as QDir rather than as text catches two spellings of one folder, which would
        // otherwise be searched twice and named twice in load()'s error.
        if (QDir(appDir) != QDir(bases.first()))
            bases.append(appDir);
    }
    // The folder the program was built from, which holds the projects: a
    // program started from any other folder still finds them.
    const QString built = QStringLiteral(YRK_REPORT_PROJECTS_BASE);
    if (!built.isEmpty()
        && std::none_of(bases.cbegin(), bases.cend(), [&](const QString& b) { return QDir(b) == QDir(built); }))
        bases.append(built);
    return bases;
}

// ---------------------------------------------------------------- list heading

// The heading every list of the catalogue shares, put above a layout that
// asks for it by the period it shows: the own company and its fiscal code
// (connection RvConEu), the period of the period table (RvConData_list) with
// "(F)" and "-Conversie Lei-" (parameters Rpt_filtrat and ConversieLei), and
// the version (parameter Versiunea) beside "Pagina n din m" at the foot.
enum class ListHeading { None, Commercial, Financial, Balance, AtDate, NoPeriod };

// Puts the shared list heading above the layout's own header lines and
// the version into its page footer.
void applyListHeading(ReportLayout& layout, ListHeading heading)
{
    // Leaves the layout's own header and page footer as they were parsed.
    if (heading == ListHeading::None)
        return;
    QStringList lines{QStringLiteral("{RvConEu.eu}   Cod fiscal: {RvConEu.cod_cci}")};
    const QString marks = QStringLiteral("   {Rpt_filtrat}   {ConversieLei}");
    // Builds the period line from two field names of the period table. For "data_incep" and
    // "data_sf" the result is "Perioada: {RvConData_list.data_incep:dd.MM.yyyy} -
    // {RvConData_list.data_sf:dd.MM.yyyy}". The parts in braces stay in the text as placeholders;
    // no value is filled in here.
    const auto between = [](const char* from, const char* to) {
        return QStringLiteral("Perioada: {RvConData_list.%1:dd.MM.yyyy} - {RvConData_list.%2:dd.MM.yyyy}")
            .arg(QLatin1String(from), QLatin1String(to));
    };
    switch (heading) {
    case ListHeading::Commercial:
        lines.append(between("data_incep", "data_sf") + marks);
        break;
    case ListHeading::Financial:
        lines.append(between("data_incep_f", "data_sf_f") + marks);
        break;
    case ListHeading::Balance:
        lines.append(between("data_incep_bal", "data_sf_bal") + marks);
        break;
    case ListHeading::AtDate:
        lines.append(QStringLiteral("La data: {RvConData_list.data_sf:dd.MM.yyyy}") + marks);
        break;
    case ListHeading::NoPeriod:
        // The marks stand alone on this line, so the spaces that set them off from a period are
        // trimmed.
        lines.append(marks.trimmed());
        break;
    case ListHeading::None:
        break;
    }
    // The shared lines go in front of the layout's own, while the page footer is replaced
    // outright, even one the layout gave itself. A layout that must keep its own page footer
    // therefore needs the heading "none".
    layout.header = lines + layout.header;
    layout.pageFooter = QStringLiteral("Versiunea {Versiunea}   Pagina {Pagina} din {Pagini}");
}

// ---------------------------------------------------------------- parsing

class Parser {
public:
    // Checks and converts the JSON values of one project. It holds nothing but the project's name,
    // used in messages, so its methods can be called in any order and for any number of layouts.
    explicit Parser(QString project) : m_project(std::move(project)) {}

    // Since this never returns, the code after a failed check can rely on the checked condition
    // without an else branch.
    [[noreturn]] void fail(const QString& where, const QString& what) const
    {
        // One arg() call with three values fills all the places at once, so a "%2" inside a
        // project name or a key is not taken for a place to fill.
        throw ReportError(QStringLiteral("Proiectul de raport \"%1\": %2: %3.").arg(m_project, where, what));
    }

    // A misspelt key, such as "colums", stops the load with its name instead of being silently
    // ignored.
    void allowOnly(const QJsonObject& o, const QString& where, const QStringList& keys) const
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!keys.contains(it.key()))
                fail(where, QStringLiteral("cheie necunoscuta \"%1\"").arg(it.key()));
        }
    }

    // A missing key gives an empty text unless it is required. A required text must hold more than
    // blanks, but it is returned with its blanks untrimmed. A JSON null is not the same as a
    // missing key and fails as not being a text.
    QString text(const QJsonObject& o, const QString& key, const QString& where, bool required = false) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("lipseste \"%1\"").arg(key));
            return {};
        }
        if (!v.isString())
            fail(where, QStringLiteral("\"%1\" trebuie sa fie un text").arg(key));
        if (required && v.toString().trimmed().isEmpty())
            fail(where, QStringLiteral("\"%1\" nu poate fi gol").arg(key));
        return v.toString();
    }

    // Accepts a single text as shorthand for a list of one, so "header": "A" and "header": ["A"]
    // mean the same. A missing key gives an empty list, whereas an empty text gives a list with
    // one empty line.
    QStringList texts(const QJsonObject& o, const QString& key, const QString& where) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return {};
        if (v.isString())
            return {v.toString()};
        if (!v.isArray())
            fail(where, QStringLiteral("\"%1\" trebuie sa fie o lista de texte").arg(key));
        QStringList out;
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isString())
                fail(where, QStringLiteral("\"%1\" trebuie sa fie o lista de texte").arg(key));
            out.append(e.toString());
        }
        return out;
    }

    // Both bounds are allowed values. The fallback is returned without being checked against them,
    // so a caller may choose one outside the range.
    double number(const QJsonObject& o, const QString& key, const QString& where, double fallback, double min,
                  double max) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
            fail(where, QStringLiteral("\"%1\" trebuie sa fie un numar intre %2 si %3").arg(key).arg(min).arg(max));
        return v.toDouble();
    }

    bool flag(const QJsonObject& o, const QString& key, const QString& where) const
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(where, QStringLiteral("\"%1\" trebuie sa fie true sau false").arg(key));
        return v.toBool();
    }

    // Starts from PageSetup's defaults and changes just what the JSON gives, so a missing "page",
    // or a missing key inside it, leaves the default in place.
    PageSetup page(const QJsonValue& value, const QString& where) const
    {
        PageSetup p;
        if (value.isUndefined())
            return p;
        if (!value.isObject())
            fail(where, QStringLiteral("\"page\" trebuie sa fie un obiect"));
        const QJsonObject o = value.toObject();
        const QString pw = where + QStringLiteral(", page");
        allowOnly(o, pw, {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margins")});
        const QString size = text(o, QStringLiteral("size"), pw).toLower();
        // The keys are in lower case because the text is lowered before the lookup; a new size
        // must be added the same way, and to the list in the message below.
        static const QHash<QString, QPageSize::PageSizeId> sizes{
            {QStringLiteral("a3"), QPageSize::A3},       {QStringLiteral("a4"), QPageSize::A4},
            {QStringLiteral("a5"), QPageSize::A5},       {QStringLiteral("letter"), QPageSize::Letter},
            {QStringLiteral("legal"), QPageSize::Legal},
        };
        if (!size.isEmpty()) {
            if (!sizes.contains(size))
                fail(pw, QStringLiteral("dimensiune necunoscuta \"%1\" (A3, A4, A5, Letter, Legal)").arg(size));
            p.size = sizes.value(size);
        }
        const QString orientation = text(o, QStringLiteral("orientation"), pw).toLower();
        if (orientation == QLatin1String("landscape"))
            p.orientation = QPageLayout::Landscape;
        else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
            fail(pw, QStringLiteral("orientare necunoscuta \"%1\" (portrait, landscape)").arg(orientation));
        // One number sets all four sides; four numbers are taken in QMarginsF's order: left, top,
        // right, bottom.
        const QJsonValue m = o.value(QStringLiteral("margins"));
        if (m.isDouble()) {
            const double v = m.toDouble();
            p.marginsMm = QMarginsF(v, v, v, v);
        } else if (m.isArray() && m.toArray().size() == 4) {
            const QJsonArray a = m.toArray();
            p.marginsMm = QMarginsF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
        } else if (!m.isUndefined()) {
            fail(pw, QStringLiteral("\"margins\" trebuie sa fie un numar sau patru numere (mm)"));
        }
        // The limit is on opposite sides together: left 80 and right 80 make 160 mm and are
        // refused, while a single margin number may go up to 75. The check comes after all the
        // branches, so it covers the defaults as well.
        if (p.marginsMm.left() < 0 || p.marginsMm.top() < 0 || p.marginsMm.right() < 0 || p.marginsMm.bottom() < 0
            || p.marginsMm.left() + p.marginsMm.right() > 150 || p.marginsMm.top() + p.marginsMm.bottom() > 150) {
            fail(pw, QStringLiteral("margini nepotrivite"));
        }
        return p;
    }

    ReportColumnSpec column(const QJsonValue& value, const QString& where) const
    {
        if (!value.isObject())
            fail(where, QStringLiteral("o coloana trebuie sa fie un obiect"));
        const QJsonObject o = value.toObject();
        ReportColumnSpec c;
        // Read before the check for unknown keys, so that the message about such a key can name
        // the column.
        c.field = text(o, QStringLiteral("field"), where, true);
        const QString cw = where + QStringLiteral(", coloana \"%1\"").arg(c.field);
        allowOnly(o, cw,
                  {QStringLiteral("field"), QStringLiteral("caption"), QStringLiteral("width"), QStringLiteral("align"),
                   QStringLiteral("format"), QStringLiteral("sum"), QStringLiteral("lei"), QStringLiteral("keys")});
        c.caption = text(o, QStringLiteral("caption"), cw);
        // A column without a width gets 0, the same value as an explicit 0, so the two cannot be
        // told apart later.
        c.width = number(o, QStringLiteral("width"), cw, 0, 0, 1000);
        // Without "align" the column keeps the default of ReportColumnSpec.
        const QString align = text(o, QStringLiteral("align"), cw).toLower();
        if (align == QLatin1String("left"))
            c.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            c.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            c.align = Qt::AlignHCenter;
        else if (!align.isEmpty())
            fail(cw, QStringLiteral("aliniere necunoscuta \"%1\" (left, right, center)").arg(align));
        c.format = text(o, QStringLiteral("format"), cw);
        c.sum = flag(o, QStringLiteral("sum"), cw);
        c.lei = flag(o, QStringLiteral("lei"), cw);
        c.keyed = flag(o, QStringLiteral("keys"), cw);
        // Refused here, at load time, so that code working with a column may assume that lei
        // implies sum.
        if (c.lei && !c.sum)
            fail(cw, QStringLiteral("\"lei\" cere \"sum\""));
        return c;
    }

    // Builds one section and, through "detail", the section nested in it, to any depth. The checks
    // that tie keys together come after the values they depend on have been read, so the order of
    // the steps matters: groups and currency are tested against columns already parsed.
    ReportSection section(const QJsonValue& value, const QString& where) const
    {
        if (!value.isObject())
            fail(where, QStringLiteral("o sectiune trebuie sa fie un obiect"));
        const QJsonObject o = value.toObject();
        allowOnly(o, where,
                  {QStringLiteral("connection"), QStringLiteral("lines"), QStringLiteral("columns"),
                   QStringLiteral("groups"), QStringLiteral("totals"), QStringLiteral("newPage"),
                   QStringLiteral("link"), QStringLiteral("detail"), QStringLiteral("summary"),
                   QStringLiteral("currency"), QStringLiteral("amountsIn")});
        ReportSection s;
        s.connection = text(o, QStringLiteral("connection"), where, true);
        const QString sw = where + QStringLiteral(", sectiunea \"%1\"").arg(s.connection);
        s.lines = texts(o, QStringLiteral("lines"), sw);
        const QJsonValue cols = o.value(QStringLiteral("columns"));
        if (!cols.isUndefined()) {
            if (!cols.isArray())
                fail(sw, QStringLiteral("\"columns\" trebuie sa fie o lista"));
            for (const QJsonValue& c : cols.toArray())
                s.columns.push_back(column(c, sw));
        }
        // A section may have neither of the two; it is having both that is refused.
        if (!s.columns.empty() && !s.lines.isEmpty())
            fail(sw, QStringLiteral("o sectiune are fie \"columns\", fie \"lines\""));
        const QJsonValue groups = o.value(QStringLiteral("groups"));
        if (!groups.isUndefined()) {
            if (!groups.isArray())
                fail(sw, QStringLiteral("\"groups\" trebuie sa fie o lista"));
            // Groups are kept in the order of the file.
            for (const QJsonValue& g : groups.toArray()) {
                if (!g.isObject())
                    fail(sw, QStringLiteral("un grup trebuie sa fie un obiect"));
                const QJsonObject go = g.toObject();
                ReportGroupSpec spec;
                spec.field = text(go, QStringLiteral("field"), sw, true);
                const QString gw = sw + QStringLiteral(", grupul \"%1\"").arg(spec.field);
                allowOnly(go, gw,
                          {QStringLiteral("field"), QStringLiteral("keys"), QStringLiteral("header"),
                           QStringLiteral("footer"), QStringLiteral("newPage"), QStringLiteral("none"),
                           QStringLiteral("caption")});
                spec.keys = texts(go, QStringLiteral("keys"), gw);
                spec.header = text(go, QStringLiteral("header"), gw);
                spec.none = text(go, QStringLiteral("none"), gw);
                spec.caption = text(go, QStringLiteral("caption"), gw);
                // Assigned only when the key is present, so a group without "footer" keeps the
                // default of ReportGroupSpec, while an explicit empty text replaces it.
                if (go.contains(QStringLiteral("footer")))
                    spec.footer = text(go, QStringLiteral("footer"), gw);
                spec.newPage = flag(go, QStringLiteral("newPage"), gw);
                s.groups.push_back(spec);
            }
            // Tested after the loop on the groups actually read, so an empty "groups" list is
            // accepted in a section without columns.
            if (!s.groups.empty() && !s.isTabular())
                fail(sw, QStringLiteral("grupurile cer o sectiune cu coloane"));
        }
        // One key with two meanings: a text is stored in totals, and false sets noTotals. The
        // value true is accepted too and leaves the totals on, as does leaving the key out.
        const QJsonValue totals = o.value(QStringLiteral("totals"));
        if (totals.isString())
            s.totals = totals.toString();
        else if (totals.isBool())
            s.noTotals = !totals.toBool();
        else if (!totals.isUndefined())
            fail(sw, QStringLiteral("\"totals\" trebuie sa fie un text sau false"));
        s.newPage = flag(o, QStringLiteral("newPage"), sw);
        s.summary = flag(o, QStringLiteral("summary"), sw);
        s.currency = text(o, QStringLiteral("currency"), sw);
        if (!s.currency.isEmpty() && !s.isTabular())
            fail(sw, QStringLiteral("\"currency\" cere o sectiune cu coloane"));
        s.amountsIn = text(o, QStringLiteral("amountsIn"), sw);
        if (!s.amountsIn.isEmpty() && !s.currency.isEmpty())
            fail(sw, QStringLiteral("o sectiune are fie \"currency\", fie \"amountsIn\""));
        // Like the checks above, this looks at the parsed groups, so "summary" with an empty
        // "groups" list fails as well.
        if (s.summary && s.groups.empty())
            fail(sw, QStringLiteral("\"summary\" cere grupuri"));
        const QJsonValue link = o.value(QStringLiteral("link"));
        if (!link.isUndefined()) {
            if (!link.isObject() || link.toObject().isEmpty())
                fail(sw, QStringLiteral("\"link\" trebuie sa fie un obiect { \"camp detaliu\": \"camp master\" }"));
            const QJsonObject lo = link.toObject();
            // Each pair holds the detail's field first and the master's second: { "id_nir": "id" }
            // is stored as ("id_nir", "id").
            for (auto it = lo.begin(); it != lo.end(); ++it) {
                if (!it.value().isString() || it.value().toString().isEmpty())
                    fail(sw, QStringLiteral("\"link\" trebuie sa lege campuri prin nume"));
                s.link.emplace_back(it.key(), it.value().toString());
            }
        }
        const QJsonValue detail = o.value(QStringLiteral("detail"));
        if (!detail.isUndefined()) {
            // The recursive call applies all the rules of a section to the detail. Its messages
            // carry the whole path, such as: sectiunea "A", detaliu, sectiunea "B".
            ReportSection d = section(detail, sw + QStringLiteral(", detaliu"));
            // An empty "link" object has already failed inside the call, so this catches a detail
            // with no "link" key. The rule holds for details only; an outer section may do without
            // one.
            if (d.link.empty())
                fail(sw, QStringLiteral("detaliul trebuie sa aiba \"link\""));
            // The detail is kept in a list, to which at most one section is added here.
            s.detail.push_back(std::move(d));
        }
        return s;
    }

    // A missing key gives the fallback, which is how a layout takes over the project's heading.
    // Writing "none" is different: it is a value of its own and switches the project's heading off
    // for that layout.
    ListHeading heading(const QJsonObject& o, const QString& where, ListHeading fallback) const
    {
        if (!o.contains(QStringLiteral("heading")))
            return fallback;
        static const QHash<QString, ListHeading> kinds{
            {QStringLiteral("none"), ListHeading::None},
            {QStringLiteral("commercial"), ListHeading::Commercial},
            {QStringLiteral("financial"), ListHeading::Financial},
            {QStringLiteral("balance"), ListHeading::Balance},
            {QStringLiteral("atDate"), ListHeading::AtDate},
            {QStringLiteral("noPeriod"), ListHeading::NoPeriod},
        };
        // Unlike the page size, orientation and alignment, this text is not lowered, so "atDate"
        // must be spelt exactly so. An empty text is refused as unknown.
        const QString kind = text(o, QStringLiteral("heading"), where);
        if (!kinds.contains(kind)) {
            fail(where, QStringLiteral("antet necunoscut \"%1\" (commercial, financial, balance, atDate, noPeriod, "
                                       "none)")
                            .arg(kind));
        }
        return kinds.value(kind);
    }

    ReportLayout layout(const QJsonValue& value, int index, ListHeading projectHeading = ListHeading::None) const
    {
        // Until the name has been read, messages point to the layout by its position, counted from
        // 1: index 0 is shown as "raportul 1".
        const QString where0 = QStringLiteral("raportul %1").arg(index + 1);
        if (!value.isObject())
            fail(where0, QStringLiteral("un raport trebuie sa fie un obiect"));
        const QJsonObject o = value.toObject();
        ReportLayout l;
        l.name = text(o, QStringLiteral("name"), where0, true);
        const QString where = QStringLiteral("raportul \"%1\"").arg(l.name);
        allowOnly(o, where,
                  {QStringLiteral("name"), QStringLiteral("page"), QStringLiteral("font"), QStringLiteral("title"),
                   QStringLiteral("header"), QStringLiteral("body"), QStringLiteral("footer"),
                   QStringLiteral("pageFooter"), QStringLiteral("heading")});
        l.page = page(o.value(QStringLiteral("page")), where);
        // 9 when not given; otherwise from 5 to 24.
        l.fontSize = number(o, QStringLiteral("font"), where, 9, 5, 24);
        l.title = text(o, QStringLiteral("title"), where);
        l.header = texts(o, QStringLiteral("header"), where);
        l.footer = texts(o, QStringLiteral("footer"), where);
        // Without the key the layout keeps the default page footer of ReportLayout, which an empty
        // text would overwrite.
        if (o.contains(QStringLiteral("pageFooter")))
            l.pageFooter = text(o, QStringLiteral("pageFooter"), where);
        const QJsonValue body = o.value(QStringLiteral("body"));
        if (!body.isUndefined()) {
            if (!body.isArray())
                fail(where, QStringLiteral("\"body\" trebuie sa fie o lista de sectiuni"));
            for (const QJsonValue& s : body.toArray())
                l.body.push_back(section(s, where));
        }
        // Has to come after "header" and "pageFooter" are read: it puts lines in front of the
        // first and replaces the second, and reading them later would undo both.
        applyListHeading(l, heading(o, where, projectHeading));
        return l;
    }

private:
    QString m_project;
};

} // namespace

ReportProject ReportProject::load(const QString& name)
{
    const QString path = resolve(name);
    if (path.isEmpty()) {
        // resolve() tells only that nothing was found, so the folders are worked out again for the
        // message.
        const QStringList bases = searchBases(normalizedName(name));
        QString where;
        // The first base is empty only for an absolute path, where the name itself already says
        // where the file was expected.
        if (!bases.first().isEmpty())
            where = QStringLiteral(" (cautat in %1)").arg(bases.join(QStringLiteral(" si ")));
        throw ReportError(QStringLiteral("Proiectul de raport \"%1\" nu exista%2.").arg(name, where));
    }
    return loadFile(path, name);
}

ReportProject ReportProject::loadFile(const QString& path, const QString& displayName)
{
    // Messages and the project's m_name use the name the caller asked for, and fall back to the
    // path when there is none.
    const QString name = displayName.isEmpty() ? path : displayName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportError(
            QStringLiteral("Proiectul de raport \"%1\" nu poate fi citit: %2.").arg(name, file.errorString()));
    }
    ReportProject project = parse(file.readAll(), name);
    // Set here and not in parse(), which works on bytes and knows of no file.
    project.m_path = QFileInfo(path).absoluteFilePath();
    return project;
}

ReportProject ReportProject::parse(const QByteArray& json, const QString& displayName)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Broken JSON is reported before the Parser is made, with the position given by Qt; from here
    // on, errors concern the content.
    if (error.error != QJsonParseError::NoError) {
        throw ReportError(QStringLiteral("Proiectul de raport \"%1\" nu poate fi citit: %2 (la caracterul %3).")
                              .arg(displayName, error.errorString())
                              .arg(error.offset));
    }
    const Parser parser(displayName);
    if (!doc.isObject())
        parser.fail(QStringLiteral("fisierul"), QStringLiteral("trebuie sa fie un obiect JSON"));
    const QJsonObject root = doc.object();
    parser.allowOnly(root, QStringLiteral("fisierul"),
                     {QStringLiteral("layouts"), QStringLiteral("description"), QStringLiteral("heading")});
    // Read before the layouts, because each of them takes it as its fallback; without the key it
    // is None, and layouts get the shared heading only by asking for it.
    const ListHeading projectHeading = parser.heading(root, QStringLiteral("fisierul"), ListHeading::None);
    const QJsonValue layouts = root.value(QStringLiteral("layouts"));
    if (!layouts.isArray())
        parser.fail(QStringLiteral("fisierul"), QStringLiteral("lipseste lista \"layouts\""));

    ReportProject project;
    project.m_name = displayName;
    QSet<QString> seen;
    const QJsonArray list = layouts.toArray();
    for (int i = 0; i < list.size(); ++i) {
        ReportLayout l = parser.layout(list[i], i, projectHeading);
        // Names are lowered because hasLayout() and layout() compare in any case: of "Nir" and
        // "NIR" the second could never be reached.
        if (seen.contains(l.name.toLower()))
            parser.fail(QStringLiteral("raportul \"%1\"").arg(l.name), QStringLiteral("numele apare de doua ori"));
        seen.insert(l.name.toLower());
        project.m_layouts.push_back(std::move(l));
    }
    return project;
}

QString ReportProject::resolve(const QString& name)
{
    const QString normalized = normalizedName(name);
    if (normalized.isEmpty())
        return {};
    // The first folder that holds the file wins, so a project in the current folder hides one of
    // the same name beside the program.
    for (const QString& base : searchBases(normalized)) {
        const QString found = findIgnoringCase(base, normalized);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QStringList ReportProject::layoutNames() const
{
    QStringList names;
    for (const ReportLayout& l : m_layouts)
        names.append(l.name);
    return names;
}

// Compares names just as layout() does, so a true result means that layout() will not throw for
// the same name.
bool ReportProject::hasLayout(const QString& layout) const
{
    for (const ReportLayout& l : m_layouts) {
        if (l.name.compare(layout, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The reference points into this project's own list, so it must not be kept longer than the
// project. An unknown name throws rather than giving an empty layout.
const ReportLayout& ReportProject::layout(const QString& layout) const
{
    for (const ReportLayout& l : m_layouts) {
        if (l.name.compare(layout, Qt::CaseInsensitive) == 0)
            return l;
    }
    throw ReportError(QStringLiteral("Raportul \"%1\" nu exista in proiectul de raport \"%2\".").arg(layout, m_name));
}

} // namespace yrk::report
