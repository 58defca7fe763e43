#pragma once
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QPushButton;

namespace yrk::report {

// The preview of one run: the pages at a chosen zoom, page by page, with
// printing and saving as PDF, HTML, RTF or text.
class ReportPreview : public ui::Form {
    Q_OBJECT
public:
    explicit ReportPreview(const RenderedReport& report, QWidget* parent = nullptr);

    const RenderedReport& report() const { return m_report; }
    int pageCount() const { return m_paged.pageCount(); }
    int currentPage() const { return m_page; } // 0-based
    int zoom() const { return m_zoom; }

public slots:
    void showPage(int page);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(pageCount() - 1); }
    void setZoom(int percent);
    // Asks for the file through the installed dialogs; the extension names
    // the format (PDF when there is none). Returns the file written, empty
    // when the user cancelled or the file could not be written (the user was
    // told why).
    QString saveAs();
    void print();

private:
    void render();

    RenderedReport m_report;
    PagedReport m_paged;
    int m_page = 0;
    int m_zoom = 100;
    QLabel* m_pageImage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};

} // namespace yrk::report
