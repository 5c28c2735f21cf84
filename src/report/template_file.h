#pragma once
// Reading and writing report templates. The file is UTF-8 JSON marked with a format name and
// a version; anything that does not read back as a whole, well-formed template of a version
// this program knows is refused, so a damaged file is never printed or edited half-way.

#include "report_template.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace report {

// Version 2 adds the lists after the main band; a template without lists is written as
// version 1.
inline constexpr int kTemplateVersion = 2;

class TemplateFile {
public:
    static QByteArray toJson(const ReportTemplate &tpl);
    // nullopt with a reason (for the log and for tests) when the text is not a template.
    static std::optional<ReportTemplate> fromJson(const QByteArray &json, QString *error = nullptr);

    static std::optional<ReportTemplate> load(const QString &path, QString *error = nullptr);
    // Writes the whole file or nothing: the new text goes to a temporary file that replaces
    // the old one only once it is complete; the previous file is kept beside it as
    // backupPath(path).
    static bool save(const ReportTemplate &tpl, const QString &path, QString *error = nullptr);
    static QString backupPath(const QString &path) { return path + QStringLiteral(".bak"); }
};

} // namespace report
