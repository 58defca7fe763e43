#pragma once
// A date edit that may also hold no date: the report launcher's period
// fields and those of its Excel-export forms start empty and say so.

#include "platform/ui/datebox.h"

#include <QDate>

namespace yrk::reports {

class OptionalDateEdit : public ui::DateBox {
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr) : ui::DateBox(parent)
    {
        setMinimumDate(QDate(1900, 1, 1));
        setSpecialValueText(QStringLiteral(" "));
        clearValue();
    }
    bool isEmpty() const { return date() == minimumDate(); }
    QDate value() const { return isEmpty() ? QDate() : date(); } // null when empty
    void setValue(const QDate& d) { setDate(d.isValid() ? d : minimumDate()); }
    void clearValue() { setDate(minimumDate()); }
};

} // namespace yrk::reports
