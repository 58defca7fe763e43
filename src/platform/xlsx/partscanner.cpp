/*
 * Turns string items into cell text, either token by token in readStringItem() or from the text
 * token already current in plainItemText(). Both hold the text to kMaxCellChars first and resolve
 * its escapes last, through decodeEscapes().
 */
#include "platform/xlsx/partscanner.h"

namespace yrk::xlsx {

QString decodeEscapes(const QString& s)
{
    if (s.indexOf(u'_') < 0 || !s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape spans seven characters, i to i + 6. What it yields is not scanned again, so
        // "_x005F_x000D_" becomes the literal "_x000D_".
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString plainItemText(PartScanner& sc)
{
    QString text;
    if (!sc.textBytes().isEmpty()) {
        text = sc.text();
        if (text.size() > kMaxCellChars)
            sc.tooLong();
    }
    return decodeEscapes(text);
}

QString readStringItem(PartScanner& sc, const char* end)
{
    QString text;
    // Depth of open rPh elements; a self-closing one has no end tag to lower it again, so it is
    // not counted.
    int phonetic = 0;
    for (;;) {
        const PartScanner::Kind k = sc.next();
        if (k == PartScanner::Eof)
            sc.incomplete();
        if (k == PartScanner::Start) {
            if (sc.nameIs("rPh")) {
                if (!sc.selfClosing())
                    ++phonetic;
            } else if (sc.nameIs("t") && !sc.selfClosing()) {
                // Text may arrive in several tokens, as around a comment or a character data
                // section, so pieces are joined until the closing t.
                for (PartScanner::Kind t = sc.next(); !(t == PartScanner::End && sc.nameIs("t")); t = sc.next()) {
                    if (t == PartScanner::Eof)
                        sc.incomplete();
                    if (t == PartScanner::Text && phonetic == 0) {
                        if (text.isEmpty())
                            text = sc.text();
                        else
                            text += sc.text();
                        // Checked after each piece, because many short runs can pass the limit
                        // together.
                        if (text.size() > kMaxCellChars)
                            sc.tooLong();
                    } else if (t == PartScanner::Start)
                        sc.skipElement();
                }
            }
            // runs and their properties: only the texts inside count
        } else if (k == PartScanner::End) {
            if (sc.nameIs("rPh"))
                --phonetic;
            else if (sc.nameIs(end))
                break;
        }
    }
    return decodeEscapes(text);
}

} // namespace yrk::xlsx
