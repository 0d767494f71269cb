#pragma once
// Readable Qt values in GoogleTest's failure messages (lists of them follow).

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
