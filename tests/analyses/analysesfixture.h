#pragma once
// The core against a test database with the partner and article lists and
// every analysis window registered.

#include "nomenclatures/nomfixture.h"
#include "platform/ui/form.h"

#include <QStringList>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::test {

class AnalysesFixture : public NomFixture {
public:
    void setUp();
    template <class T> T* window(const QString& className) { return ui::FormRegistry::instance().get<T>(className); }
    // Statements separated by ";" (outside quotes), each given the
    // parameters it names.
    void exec(const QString& sql, const db::Params& params = {});
    // One column of a query as text, rows joined by "|" (null as "<null>").
    QString joined(const QString& sql, const db::Params& params = {});
};

// Closes a modal window when the checks on it end, passed or failed, so
// that a failed check never leaves the test waiting in the modal loop.
struct ClosesOnExit {
    ui::Form* form;
    ~ClosesOnExit()
    {
        if (form && form->isVisible())
            form->close();
    }
};

// Ends the shared export dialog the next time it shows: a CSV export to the
// file the save dialog is answered with.
void whenExportShownSaveCsv();

// The text of every page of a PDF file.
QString pdfText(const QString& path);
// Renders the first page of a PDF to PNG under $YRK_SCREENSHOTS, if set.
void pdfScreenshot(const QString& pdf, const QString& name);

} // namespace yrk::test
