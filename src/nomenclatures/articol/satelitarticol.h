#pragma once
#include <QString>

namespace yrk::nomenclatures::articol {

// A window that shows data of one article: the article form hands it the
// article before showing it.
class SatelitArticol {
public:
    virtual ~SatelitArticol() = default;
    virtual void setArticol(const QString& articol) = 0;
};

} // namespace yrk::nomenclatures::articol
