#pragma once
// A workbook's zip archive: its parts found by name and read through the
// byte scanner, whatever is wrong with them reported as the reader reports
// it, naming the file.

#include "platform/xlsx/partscanner.h"

#include <QString>
#include <functional>

struct zip;

namespace yrk::xlsx {

class Archive {
public:
    // Opens the archive; raises Error when the file is missing, is no zip
    // archive or cannot be opened.
    explicit Archive(const QString& path);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const QString& path() const { return m_path; }
    [[noreturn]] void malformed(const QString& why) const;

    // Runs READ over a part with the scanner; a part that is damaged, cut
    // short or cannot be unzipped is refused with what is wrong. False when
    // an optional part is absent.
    bool scanPart(const QString& part, bool required, const std::function<void(PartScanner&)>& read) const;

    // Walks the tokens of a part: ON_START(scanner) on every start tag,
    // ON_END(scanner) on every end tag; either returns false to stop. The
    // root ROOT must close unless the walk was stopped. False when the walk
    // was stopped.
    template <typename OnStart, typename OnEnd>
    bool walk(const QString& part, bool required, const char* root, OnStart onStart, OnEnd onEnd) const
    {
        bool stopped = false;
        const QByteArrayView rootName(root);
        scanPart(part, required, [&](PartScanner& sc) {
            bool closed = false;
            for (PartScanner::Kind k = sc.next(); k != PartScanner::Eof; k = sc.next()) {
                if (k == PartScanner::Start) {
                    if (sc.selfClosing() && sc.nameIs(rootName))
                        closed = true;
                    if (!onStart(sc)) {
                        stopped = true;
                        return;
                    }
                } else if (k == PartScanner::End) {
                    if (sc.nameIs(rootName))
                        closed = true;
                    if (!onEnd(sc)) {
                        stopped = true;
                        return;
                    }
                }
            }
            if (!closed)
                sc.incomplete();
        });
        return !stopped;
    }

    // ON_START on every start tag of a part.
    template <typename OnStart>
    void scanStartTags(const QString& part, bool required, const char* root, OnStart onStart) const
    {
        walk(
            part, required, root,
            [&](PartScanner& sc) {
                onStart(sc);
                return true;
            },
            [](PartScanner&) { return true; });
    }

private:
    struct zip* m_zip = nullptr;
    QString m_path;
};

} // namespace yrk::xlsx
