#pragma once
#include <QString>
#include <stdexcept>

namespace yrk::xlsx {

// A workbook that cannot be written or read. `message()` is the whole text
// shown to the user, naming the file.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace yrk::xlsx
