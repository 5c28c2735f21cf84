#pragma once
// HTML export: a UTF-8 page declaring its charset, holding one table. Multi-level captions
// ("车辆|年审|截止") become stacked title rows where a group title spans its columns.

#include "export_writer.h"

namespace listwin {

class HtmWriter : public ExportWriter {
public:
    QString extension() const override { return QStringLiteral("htm"); }
    bool write(const TableSource &source, QIODevice &out, QString *error) const override;

    // Page title; the file's base name when writing through writeFile() and none was set.
    void setTitle(const QString &title) { m_title = title; }

    // Text made safe for element content and attribute values; line breaks become <br>.
    static QString escape(const QString &text);

private:
    QString m_title;
};

} // namespace listwin
