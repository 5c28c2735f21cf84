#pragma once
// Rich Text export: one RTF table (a header row repeated on every page, the rows, the footer)
// in a GB2312 font. Every character outside ASCII is written as \uN? with N the signed 16-bit
// UTF-16 unit, so the file is pure ASCII and any reader decodes the same text.

#include "export_writer.h"

namespace listwin {

class RtfWriter : public ExportWriter {
public:
    QString extension() const override { return QStringLiteral("rtf"); }
    bool write(const TableSource &source, QIODevice &out, QString *error) const override;

    // Cell text in RTF: \ { } escaped, tabs and line breaks as control words.
    static QByteArray escape(const QString &text);
};

} // namespace listwin
