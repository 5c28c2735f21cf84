#pragma once
// The customer archive sheet: "打印档案" and "设计档案" of the customer editors.
//
// For the customer editor:
//
//     // 打印档案 (SpeedButton1), only while 增加 is enabled:
//     report::printArchive(this, dm.q_hyzlb, report::archiveTemplatePath(report::Archive::Member));
//
// (Archive::NonMember for the non-member editor; designArchive the same way for 设计档案.) It takes every row of the query from the
// first to the last as the data set frDS_HT, never moves its cursor and never store a pending
// change: the row being edited prints as it stands on the screen. The messages are shown here:
// printArchive does nothing when the template file is missing and warns "打印文件被破坏，请与
// 程序员联系！" when it cannot be read or prepared, otherwise shows the print preview titled
// "借款单".
//
// The sheet may use "[@系统标题]" (the club title of 公司信息), "[@操作员]" (the operator
// logged in), the print date and page numbers, and the customer's photo from photoFolder().

#include "prepared_report.h"

#include <QMap>
#include <QString>

class QWidget;
namespace data { class Connection; class Dataset; }

namespace report {

enum class Archive { Member, NonMember };
enum class ArchiveOutcome { NoTemplate, Refused, Shown };

inline const QString kArchiveDataset = QStringLiteral("frDS_HT");
inline const QString kArchivePreviewTitle = QStringLiteral("借款单");
inline const QString kDamagedTemplateMessage = QStringLiteral("打印文件被破坏，请与程序员联系！");
inline const QString kVarClubTitle = QStringLiteral("系统标题");
inline const QString kVarOperator = QStringLiteral("操作员");

// The sheet in effect: the one changed in the designer (in the data folder) when there is one,
// else the delivered one (read-only, among the files the program ships).
QString archiveTemplatePath(Archive kind);
QString archiveTemplateName(Archive kind);     // 会员档案.frf or 非会员档案.frf
// Where a changed sheet is kept: the data folder, under the sheet's own name.
QString editableTemplatePath(const QString &templatePath);
// The photo folder: "jpg" in the data folder, one JPEG per card number.
QString photoFolder();

ArchiveOutcome printArchive(QWidget *owner, data::Dataset &rows, const QString &templatePath);
// 设计档案: opens the sheet in the report designer, its preview printing the row the query is
// on. A missing or unreadable sheet is refused with "打印文件被破坏，请与程序员联系！" and left
// as it is. What the designer saves goes to editableTemplatePath(), so the delivered sheet stays.
ArchiveOutcome designArchive(QWidget *owner, data::Dataset &rows, const QString &templatePath);

// The variables an archive sheet is given: the club title and the operator.
QMap<QString, QString> archiveVariables(data::Connection *connection);
// What a sheet over these rows needs: the variables, the template's folder, the photo folder.
ReportContext archiveContext(data::Dataset &rows, const QString &templatePath);

} // namespace report
