#pragma once
// While it lives, a grid the clerk prints goes to a PDF file instead of the
// printer; the printer installed before is put back afterwards, whatever way
// the test leaves.

#include "analysisframe/gridprinter.h"

#include <QString>
#include <memory>

namespace yrk::test {

class PdfGridPrinting {
public:
    explicit PdfGridPrinting(const QString& pdf) : m_before(analysisframe::installedGridPrinter())
    {
        analysisframe::setGridPrinter(std::make_shared<analysisframe::PdfGridPrinter>(pdf));
    }
    ~PdfGridPrinting() { analysisframe::setGridPrinter(m_before); }
    PdfGridPrinting(const PdfGridPrinting&) = delete;
    PdfGridPrinting& operator=(const PdfGridPrinting&) = delete;

private:
    std::shared_ptr<analysisframe::GridPrinter> m_before;
};

} // namespace yrk::test
